#pragma once
// The boards on the line, wired as an RS232 daisy chain or an RS485 multi-drop
// net, turning the host's bytes into the bytes that come back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Board.h"

namespace kinvora::sim {

enum class Wiring { RS232, RS485 };

// Faults a test can ask for; they apply to replies to addressed frames.
struct Faults {
    bool noLf = false;        // reply without the final LF
    bool junk = false;        // junk characters before the echo
    bool noEcho = false;      // reply without the echo
    bool lose = false;        // one byte lost from the middle of every reply
    double delaySeconds = 0;  // wait before replying
    int hangupAfter = -1;     // hang up after this many frames (-1: never)
};

// Bytes to send back, not before `at`.
struct Outgoing {
    SimTime at;
    std::string bytes;
};

class Net {
public:
    explicit Net(Wiring wiring);

    // RS232: boards get A, B, C... in chain order; RS485: the given address.
    void addBoard(std::unique_ptr<Board> board, char address = 0);
    Board* board(char address) const;
    const std::vector<std::unique_ptr<Board>>& boards() const { return boards_; }
    Wiring wiring() const { return wiring_; }

    Faults faults;

    // Feeds bytes from the host; appends what comes back to `out`.
    void receive(const std::string& bytes, SimTime now, std::vector<Outgoing>& out);
    // A control line ("key A 5", "fault junk on"...); returns an error text, or empty when done.
    std::string control(const std::string& line, SimTime now);
    // True once the hang-up fault has fired.
    bool hungUp() const { return hungUp_; }
    int framesSeen() const { return frames_; }
    // Every byte the host has sent since the last call, for tests of the wire.
    std::string takeWire() { std::string w; w.swap(wire_); return w; }

private:
    void onFrame(const std::string& frame, SimTime now, std::vector<Outgoing>& out);
    void onReset(SimTime now);
    std::string faulty(const std::string& echo, const std::string& answer) const;

    Wiring wiring_;
    std::vector<std::unique_ptr<Board>> boards_;
    std::string pending_;
    std::string wire_;
    bool awaitingAddress_ = false;  // RS232: after Ctrl-C, LF + start character assigns addresses
    bool sawAddressLf_ = false;
    bool hungUp_ = false;
    int frames_ = 0;
};

}  // namespace kinvora::sim
