#pragma once
// Simulated RUNA and DOMA I/O controllers: digital inputs with edge capture,
// analog inputs, outputs with pulse generators, key buffer, text display,
// backlight, buzzer and encoder. Answers follow the boards' protocol; the
// read-outs below show what a person would see on the board itself.
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Board.h"
#include "IOEncoder.h"
#include "IOOutputs.h"

namespace kinvora::sim {

struct IOModel {
    std::string name;
    int inputs;
    int outputs;
    int lines;
    int columns;
    bool encoder;
    bool backlight;
    bool buzzer;
};

const IOModel& runaModel();
const IOModel& domaModel();

class IOBoard : public Board {
public:
    static constexpr std::size_t kKeyBufferSize = 16;

    explicit IOBoard(const IOModel& traits);

    std::string handle(char command, const std::string& params, SimTime now) override;
    void kill(SimTime now) override;
    void reset(SimTime now) override;
    bool control(const std::vector<std::string>& words, SimTime now) override;

    const IOModel& traits() const { return traits_; }
    int inputs() const { return inputs_; }
    int outputs(SimTime now) const;
    bool outputRunning(int channel, SimTime now) const;
    int analog(int channel) const { return analog_.at(channel); }
    std::string keys() const { return {keys_.begin(), keys_.end()}; }
    // A display line as shown: its text padded with blanks to the width.
    std::string displayLine(int line) const;
    bool backlightOn(SimTime now) const { return now < backlightUntil_; }
    bool buzzerOn(SimTime now) const { return now < buzzerUntil_; }
    int32_t encoderPosition(SimTime now) const { return encoder_.position(now); }
    int32_t encoderSpeed(SimTime now) const { return encoder_.speed(now); }

private:
    std::string display(const std::string& params);
    std::string outputCommand(const std::vector<int64_t>& numbers, SimTime now);
    std::string keyCommand(const std::string& params);
    void setInputs(int levels);

    IOModel traits_;
    int inputs_ = 0;            // levels on the input terminals
    int risen_ = 0, fallen_ = 0;  // edges since the host last asked
    std::array<int, 2> analog_{};
    std::vector<OutputChannel> outputs_;
    std::deque<char> keys_;
    std::vector<std::string> lines_;
    SimTime backlightUntil_;
    SimTime buzzerUntil_;
    Encoder encoder_;
};

}  // namespace kinvora::sim
