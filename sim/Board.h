#pragma once
// One simulated board: its address, its model and what it answers.
#include <string>
#include <vector>

namespace kinvora::sim {

// Seconds on the simulator's clock (monotonic, or a test's own).
using SimTime = double;

class Board {
public:
    explicit Board(std::string model) : model_(std::move(model)) {}
    virtual ~Board() = default;

    const std::string& model() const { return model_; }
    char address() const { return address_; }
    void setAddress(char address) { address_ = address; }

    // A frame for this board: command identifier and parameter text (the
    // optional separator already removed). Returns the answer text; the empty
    // text means a bare echo (unknown command, missing or unreadable parameter).
    virtual std::string handle(char command, const std::string& params, SimTime now) = 0;

    // ESC to all boards: stop at once.
    virtual void kill(SimTime) {}
    // Ctrl-C: back to power-on state (the address is the net's business).
    virtual void reset(SimTime) {}
    // A control line from the simulator's stdin, already split into words and
    // addressed to this board (words[0] is the verb). False when unknown.
    virtual bool control(const std::vector<std::string>&, SimTime) { return false; }

private:
    std::string model_;
    char address_ = 0;
};

}  // namespace kinvora::sim
