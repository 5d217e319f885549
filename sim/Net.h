#pragma once
// The boards on the line, wired as an RS232 daisy chain or an RS485 multi-drop
// net, turning the host's bytes into the bytes that come back.
//
// Timing. On a chain every board passes on each byte once it has received it
// whole, so a byte the host sends is back one byte time per board after it
// reached the first board: the echo runs while the frame is still being
// sent. The addressed board holds back the frame's LF and sends its answer in
// its place, from the moment the LF reached it. On a multi-drop net a board
// answers once the whole frame is in (one talker at a time on the pair); so
// does a chain while a reply fault is set, since the fault reshapes the reply
// as a whole.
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

    // How long one byte takes on the wire (0: no time at all); a chain's
    // boards pass bytes on with this delay each.
    void setByteTime(double seconds) { byteTime_ = seconds; }

    // Feeds bytes from the host, all through to the first board at `now`;
    // appends what comes back to `out`, each piece with the time it starts
    // on its last hop to the host (the host has it one byte time later).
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
    void onPassedFrame(const std::string& frame, SimTime now, std::vector<Outgoing>& out);
    // True when a frame starting now travels the chain byte by byte.
    bool passesBytes() const;
    // When a byte that reached the first board at `now` starts its last hop
    // back to the host, having passed every board of the chain.
    SimTime backAt(SimTime now) const;
    void onReset(SimTime now);
    std::string faulty(const std::string& echo, const std::string& answer) const;

    Wiring wiring_;
    std::vector<std::unique_ptr<Board>> boards_;
    std::string pending_;
    std::string wire_;
    bool awaitingAddress_ = false;  // RS232: after Ctrl-C, LF + start character assigns addresses
    bool sawAddressLf_ = false;
    bool hungUp_ = false;
    bool passing_ = false;  // the frame in `pending_` is being passed on byte by byte
    int frames_ = 0;
    double byteTime_ = 0;
};

}  // namespace kinvora::sim
