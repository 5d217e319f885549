// Simulated RUNA and DOMA I/O controllers. A command they do not know, one
// meant for a stepper board, or one with missing or unreadable parameters
// gets the bare echo and changes nothing.
#include "IOBoard.h"

#include <charconv>
#include <limits>
#include <optional>

#include "Boards.h"

namespace kinvora::sim {

namespace {

constexpr SimTime kNever = -std::numeric_limits<SimTime>::infinity();
constexpr SimTime kForever = std::numeric_limits<SimTime>::infinity();

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ') ++j;
        if (j > i) out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

// A whole decimal number within [lo, hi], or nothing.
std::optional<int64_t> number(const std::string& word, int64_t lo, int64_t hi) {
    int64_t value = 0;
    const char* first = word.data();
    const char* last = first + word.size();
    if (first != last && *first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
    if (value < lo || value > hi) return std::nullopt;
    return value;
}

std::optional<double> seconds(const std::string& word) {
    double value = 0;
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || ptr != word.data() + word.size() || !(value >= 0) || value > 86400) return std::nullopt;
    return value;
}

}  // namespace

const IOModel& runaModel() {
    static const IOModel m{"RUNA", 8, 8, 4, 20, true, true, true};
    return m;
}

const IOModel& domaModel() {
    static const IOModel m{"DOMA", 4, 4, 2, 16, false, false, false};
    return m;
}

IOBoard::IOBoard(const IOModel& traits)
    : Board(traits.name), traits_(traits), outputs_(traits.outputs), lines_(traits.lines),
      backlightUntil_(kNever), buzzerUntil_(kNever) {}

int IOBoard::outputs(SimTime now) const {
    int mask = 0;
    for (int i = 0; i < traits_.outputs; ++i)
        if (outputs_[i].level(now)) mask |= 1 << i;
    return mask;
}

bool IOBoard::outputRunning(int channel, SimTime now) const { return outputs_.at(channel).running(now); }

std::string IOBoard::displayLine(int line) const {
    std::string text = lines_.at(line);
    text.resize(traits_.columns, ' ');
    return text;
}

void IOBoard::setInputs(int levels) {
    levels &= (1 << traits_.inputs) - 1;
    risen_ |= levels & ~inputs_;
    fallen_ |= inputs_ & ~levels;
    inputs_ = levels;
}

std::string IOBoard::handle(char command, const std::string& params, SimTime now) {
    const auto args = words(params);
    switch (command) {
        case 'M':  // free text; its second word begins with the model name
            return args.empty() ? "Vuk " + traits_.name + " FW1.0" : std::string();
        case 'I':
            return args.empty() ? std::to_string(inputs_) : std::string();
        case 'C': {  // edges since the last "C", rising first; then forgotten
            if (!args.empty()) return {};
            const std::string answer = std::to_string(risen_) + " " + std::to_string(fallen_);
            risen_ = fallen_ = 0;
            return answer;
        }
        case 'A': {
            const auto channel = args.size() == 1 ? number(args[0], 0, 1) : std::nullopt;
            return channel ? std::to_string(analog_[*channel]) : std::string();
        }
        case 'O': {
            const auto mask = args.size() == 1 ? number(args[0], 0, 255) : std::nullopt;
            if (mask)
                for (int i = 0; i < traits_.outputs; ++i) outputs_[i].setLevel((*mask >> i) & 1);
            return {};
        }
        case 'R':
            return args.empty() ? std::to_string(outputs(now)) : std::string();
        case 'D': {
            if (args.size() < 2 || args.size() > 5) return {};
            std::vector<int64_t> numbers;
            for (const auto& a : args) {
                const auto n = number(a, 0, 65535);
                if (!n) return {};
                numbers.push_back(*n);
            }
            return outputCommand(numbers, now);
        }
        case 'K':
            return keyCommand(params);
        case 'L':
            return display(params);
        case 'B': {  // 0 off, 255 on, 1..60 seconds on
            if (!traits_.backlight) return {};
            const auto time = args.size() == 1 ? number(args[0], 0, 255) : std::nullopt;
            if (!time || (*time > 60 && *time != 255)) return {};
            backlightUntil_ = *time == 0 ? kNever : *time == 255 ? kForever : now + static_cast<double>(*time);
            return {};
        }
        case 'Z': {  // tenths of a second
            if (!traits_.buzzer) return {};
            const auto time = args.size() == 1 ? number(args[0], 1, 255) : std::nullopt;
            if (time) buzzerUntil_ = now + static_cast<double>(*time) / 10.0;
            return {};
        }
        case 'E': {
            if (!traits_.encoder) return {};
            if (args.empty()) return std::to_string(encoder_.position(now));
            const auto position = args.size() == 1 ? number(args[0], INT32_MIN, INT32_MAX) : std::nullopt;
            if (position) encoder_.preset(static_cast<int32_t>(*position), now);
            return {};
        }
        case 'V':
            if (!traits_.encoder || !args.empty()) return {};
            return std::to_string(encoder_.speed(now));
        default:
            return {};
    }
}

// "D" with 2 numbers sets a level, 3 a single pulse, 4 an endless square
// wave, 5 a counted pulse train. A channel the model lacks is ignored.
std::string IOBoard::outputCommand(const std::vector<int64_t>& n, SimTime now) {
    const int64_t channel = n[0];
    if (channel >= traits_.outputs || n[1] > 1) return {};
    if (n.size() >= 3 && n[2] < 1) return {};
    if (n.size() >= 4 && n[3] < 1) return {};
    if (n.size() == 5 && n[4] > 255) return {};
    auto& out = outputs_[channel];
    const bool level = n[1] == 1;
    switch (n.size()) {
        case 2: out.setLevel(level); break;
        case 3: out.pulse(level, static_cast<double>(n[2]), now); break;
        case 4: out.squareWave(level, static_cast<double>(n[2]), static_cast<double>(n[3]), now); break;
        case 5:
            out.pulseTrain(level, static_cast<double>(n[2]), static_cast<double>(n[3]), static_cast<int>(n[4]), now);
            break;
    }
    return {};
}

// "K" hands out the oldest key, "K n" up to n keys (1..16); the keys handed
// out leave the buffer. An empty buffer answers nothing.
std::string IOBoard::keyCommand(const std::string& params) {
    const auto args = words(params);
    std::optional<int64_t> count = 1;
    if (args.size() == 1) count = number(args[0], 1, static_cast<int64_t>(kKeyBufferSize));
    else if (!args.empty()) count.reset();
    if (!count) return {};
    std::string answer;
    while (!keys_.empty() && static_cast<int64_t>(answer.size()) < *count) {
        answer += keys_.front();
        keys_.pop_front();
    }
    return answer;
}

// "L" clears the display, "L n" clears line n, `L n "text"` writes line n:
// the text is what lies between the first and the last double quote, cut
// to the width of the display.
std::string IOBoard::display(const std::string& params) {
    if (words(params).empty()) {
        for (auto& line : lines_) line.clear();
        return {};
    }
    const auto space = params.find(' ');
    const auto line = number(params.substr(0, space), 0, traits_.lines - 1);
    if (!line) return {};
    if (space == std::string::npos) {
        lines_[*line].clear();
        return {};
    }
    const std::string text = params.substr(space + 1);
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return {};
    lines_[*line] = text.substr(1, text.size() - 2).substr(0, traits_.columns);
    return {};
}

// ESC stops the pulse generators; each output keeps the level it has.
void IOBoard::kill(SimTime now) {
    for (auto& out : outputs_) out.freeze(now);
}

// Power-on state. Inputs, analog levels and a knob being turned are the
// outside world's and stay as they are.
void IOBoard::reset(SimTime now) {
    for (auto& out : outputs_) out.setLevel(false);
    risen_ = fallen_ = 0;
    keys_.clear();
    for (auto& line : lines_) line.clear();
    backlightUntil_ = kNever;
    buzzerUntil_ = kNever;
    encoder_.reset(now);
}

bool IOBoard::control(const std::vector<std::string>& w, SimTime now) {
    if (w.empty()) return false;
    const std::string& verb = w[0];
    if (verb == "key" && w.size() == 2) {  // key A CHARS: keys pressed in order
        for (char c : w[1])
            if (keys_.size() < kKeyBufferSize) keys_.push_back(c);  // a full buffer drops keys
        return true;
    }
    if (verb == "input" && w.size() == 3) {  // input A N 0|1
        const auto channel = number(w[1], 0, traits_.inputs - 1);
        const auto level = number(w[2], 0, 1);
        if (!channel || !level) return false;
        setInputs(*level ? inputs_ | (1 << *channel) : inputs_ & ~(1 << *channel));
        return true;
    }
    if (verb == "inputs" && w.size() == 2) {  // inputs A MASK
        const auto mask = number(w[1], 0, (1 << traits_.inputs) - 1);
        if (!mask) return false;
        setInputs(static_cast<int>(*mask));
        return true;
    }
    if (verb == "analog" && w.size() == 3) {  // analog A CHANNEL 0..255
        const auto channel = number(w[1], 0, 1);
        const auto value = number(w[2], 0, 255);
        if (!channel || !value) return false;
        analog_[*channel] = static_cast<int>(*value);
        return true;
    }
    if (!traits_.encoder) return false;
    if (verb == "encoder" && (w.size() == 2 || w.size() == 3)) {  // encoder A COUNTS [SECONDS]
        const auto counts = number(w[1], -(int64_t{1} << 40), int64_t{1} << 40);
        const auto over = w.size() == 3 ? seconds(w[2]) : std::optional<double>(0.0);
        if (!counts || !over) return false;
        encoder_.turn(*counts, *over, now);
        return true;
    }
    if (verb == "spin" && w.size() == 2) {  // spin A COUNTS_PER_SECOND (0 stops)
        const auto speed = number(w[1], -10'000'000, 10'000'000);
        if (!speed) return false;
        encoder_.spin(static_cast<double>(*speed), now);
        return true;
    }
    return false;
}

std::unique_ptr<Board> makeIOBoard(const std::string& model) {
    if (model == "RUNA") return std::make_unique<IOBoard>(runaModel());
    if (model == "DOMA") return std::make_unique<IOBoard>(domaModel());
    return nullptr;
}

}  // namespace kinvora::sim
