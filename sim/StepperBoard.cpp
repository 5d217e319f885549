// Simulated KRO and VAKT stepper controllers: the commands they take, the
// words they answer and the parameters they keep. Motion is StepperMotion's.
#include <charconv>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "Boards.h"
#include "StepperMotion.h"

namespace kinvora::sim {

namespace {

// Reported positions, targets, origins, trip points and the simulated axis limits must all lie
// within plus or minus this value.
constexpr long long kPositionLimit = 8388607;
// This bounds only the distance of a "+" or "-" move. For example, "+16777215" from position 0
// passes here, but its target exceeds `kPositionLimit`, so it is dropped.
constexpr long long kDistanceLimit = 16777215;
// Resolution query and movement word: "A"/"a" with this parameter.
constexpr long long kQuery = 129;
// On the KRO, "A" with this value flips whether the trip point counts as passed below it rather
// than above it.
constexpr long long kInvertTrip = 64;

// What tells the two models apart.
struct StepperTraits {
    bool kro;
    long long minSpeed, maxSpeed;
    long long startSpeed, slewSpeed;  // at power-on
};

// Both models' power-on start and slew speeds lie inside their own min..max range, so they would
// pass `speedOk`.
constexpr StepperTraits kKro{true, 18, 23000, 400, 4819};
constexpr StepperTraits kVakt{false, 38, 51000, 801, 10114};

// Everything "S" stores and a reset brings back.
struct Parameters {
    long long accSlope = 5, decSlope = 5;
    long long startSpeed = 0, slewSpeed = 0;
    bool tripOn = false;
    long long tripPoint = 0;
    bool tripInverted = false;
    long long resolution = 0;  // KRO: 0 to 3 (full to 1/8); VAKT: selector 0 to 13
    long long hardware = 0;    // bit 0 auto power-down off, bit 1 enable active high, bit 2 switches active high
    long long jog = 0;         // KRO, units of 30 pps
    long long divisor = 1;     // KRO
};

// A whole decimal number, optionally negative; nothing else.
std::optional<long long> parseInt(const std::string& text) {
    // Text longer than 12 characters is refused outright. `from_chars` must then consume every
    // character, so "12x", "+5" and " 5" all give no value.
    if (text.empty() || text.size() > 12) return std::nullopt;
    long long value = 0;
    const char* begin = text.data();
    const auto [end, ec] = std::from_chars(begin, begin + text.size(), value);
    if (ec != std::errc() || end != begin + text.size()) return std::nullopt;
    return value;
}

bool within(long long v, long long low, long long high) { return v >= low && v <= high; }

// Steps per second² for a ramp slope 0 to 127: the steeper the slope, the faster the ramp.
double rampRate(long long slope) { return 2000.0 * static_cast<double>(slope + 1); }

class StepperBoard : public Board {
public:
    // `saved_` starts as a copy of the power-on parameters, so a reset before any "S" brings those
    // back. `applyRamp()` hands the initial ramp to the motion.
    StepperBoard(std::string model, const StepperTraits& traits) : Board(std::move(model)), traits_(traits) {
        params_.startSpeed = traits.startSpeed;
        params_.slewSpeed = traits.slewSpeed;
        saved_ = params_;
        applyRamp();
    }

    // Motion is first brought up to `now`, so every reply and change sees the position at the
    // command's time. `value` is empty unless `params` is exactly one integer, and commands that
    // need it are then ignored with an empty reply.
    std::string handle(char command, const std::string& params, SimTime now) override {
        motion_.advance(now);
        const auto value = parseInt(params);
        switch (command) {
        case '@': motion_.stop(); return {};
        case 'A': return commandA(value);
        case 'a':
            // Only the VAKT answers "a129", with its resolution selector. Every other "a" is
            // accepted silently.
            if (!traits_.kro && value == kQuery) return std::to_string(params_.resolution);
            return {};
        case 'B':
            if (traits_.kro && value && within(*value, 0, 255)) params_.jog = *value;
            return {};
        case 'D':
            // The divisor scales the effective speed, so the ramp's start speed is reapplied. For
            // example, "D4" with start speed 400 gives a ramp floor of 100 pps.
            if (traits_.kro && value && within(*value, 1, 255)) {
                params_.divisor = *value;
                applyRamp();
            }
            return {};
        case 'E':
            if (value && within(*value, 0, 7)) params_.hardware = *value;
            return {};
        case 'F': findHome(params); return {};
        case 'H':
            if (!value) return {};
            // On the KRO this sets the step resolution. On the VAKT it sets the one output bit
            // that "]" reports.
            if (traits_.kro && within(*value, 0, 3)) params_.resolution = *value;
            if (!traits_.kro && within(*value, 0, 1)) port_ = *value;
            return {};
        case 'I':
            if (value && speedOk(*value)) {
                params_.startSpeed = *value;
                applyRamp();
            }
            return {};
        case 'K':
            // One command sets either slope: 0..127 sets acceleration, and 128..255 sets
            // deceleration less 128. For example, "K130" gives `decSlope` 2, a rate of 6000
            // steps/s².
            if (value && within(*value, 0, 127)) params_.accSlope = *value;
            if (value && within(*value, 128, 255)) params_.decSlope = *value - 128;
            applyRamp();
            return {};
        case 'M':
            // The sign chooses the direction, and only the magnitude is range-checked. The KRO's
            // divisor then slows the run.
            if (value && speedOk(std::llabs(*value))) motion_.run(effective(static_cast<double>(*value)));
            return {};
        case 'm':
            // The VAKT's manual move: like a constant-speed run, stopped by "@".
            if (!traits_.kro && value && speedOk(std::llabs(*value))) motion_.run(static_cast<double>(*value));
            return {};
        case 'O':
            // This changes only the reported position. The motor does not move.
            if (value && within(*value, -kPositionLimit, kPositionLimit))
                motion_.setOrigin(static_cast<double>(*value));
            return {};
        case 'R':
            if (value && within(*value, -kPositionLimit, kPositionLimit)) moveTo(*value);
            return {};
        case '+':
        case '-':
            if (value && within(*value, 0, kDistanceLimit)) {
                // A relative move counts from the current rounded position.
                const long long target = motion_.position() + (command == '+' ? *value : -*value);
                if (within(target, -kPositionLimit, kPositionLimit)) moveTo(target);
            }
            return {};
        // Only `Parameters` are stored, so `port_` is not saved and a reset clears it.
        case 'S': saved_ = params_; return {};
        case 'T': setTripPoint(params, value); return {};
        case 'V':
            if (value && speedOk(*value)) params_.slewSpeed = *value;
            return {};
        case 'W': return {};  // accepted; the simulated board has no program queue to pause
        case 'X':
            // The trip point shows as 0 while it is off.
            return std::to_string(params_.accSlope) + " " + std::to_string(params_.startSpeed) + " " +
                   std::to_string(params_.slewSpeed) + " " + std::to_string(params_.tripOn ? params_.tripPoint : 0);
        case 'Z': return std::to_string(motion_.position());
        case '^': return std::to_string(statusWord());
        case ']': return std::to_string(switchWord());
        default: return {};
        }
    }

    // The motor halts at once without decelerating. Parameters and position are kept.
    void kill(SimTime now) override {
        motion_.advance(now);
        motion_.kill();
    }

    // This restores the saved parameters, clears the port, and makes the current axis position
    // read 0. The axis itself and its limits stay as they were.
    void reset(SimTime now) override {
        motion_.advance(now);
        motion_.kill();
        params_ = saved_;
        port_ = 0;
        motion_.setOrigin(0);
        applyRamp();
    }

    // `words[0]` names the action and must be present. Every further word must be an integer, or
    // the whole line is refused with `false`.
    bool control(const std::vector<std::string>& words, SimTime now) override {
        motion_.advance(now);
        std::vector<long long> args;
        for (std::size_t i = 1; i < words.size(); ++i) {
            const auto v = parseInt(words[i]);
            if (!v) return false;
            args.push_back(*v);
        }
        // Only axis positions the board's counter can hold.
        if (words[0] == "limits" && args.size() == 2 && args[0] < 0 && args[1] > 0 &&
            args[0] >= -kPositionLimit && args[1] <= kPositionLimit) {
            motion_.setLimits(static_cast<double>(args[0]), static_cast<double>(args[1]));
            return true;
        }
        // This moves the physical axis without changing the offset, so the reported position
        // shifts by the same amount.
        if (words[0] == "place" && args.size() == 1 && within(args[0], -kPositionLimit, kPositionLimit)) {
            motion_.place(static_cast<double>(args[0]));
            return true;
        }
        return false;
    }

private:
    // On the KRO, 0..31 sets the output port and 64 toggles trip inversion. On the VAKT, 0..13
    // sets the resolution. Value 129 reads the movement word on both models.
    std::string commandA(const std::optional<long long>& value) {
        if (!value) return {};
        if (*value == kQuery) return std::to_string(movementWord());
        if (traits_.kro) {
            if (within(*value, 0, 31)) port_ = *value;
            else if (*value == kInvertTrip) params_.tripInverted = !params_.tripInverted;
        } else if (within(*value, 0, 13)) {
            params_.resolution = *value;
        }
        return {};
    }

    void findHome(const std::string& params) {
        std::istringstream in(params);
        std::string speedText, directionText, rest;
        in >> speedText >> directionText;
        // The command needs exactly two words, a speed and a direction, where 1 means clockwise.
        if (in >> rest) return;
        const auto speed = parseInt(speedText);
        const auto direction = parseInt(directionText);
        if (!speed || !direction || !speedOk(*speed) || !within(*direction, 0, 1)) return;
        motion_.home(effective(static_cast<double>(*speed)), *direction == 1);
    }

    void setTripPoint(const std::string& text, const std::optional<long long>& value) {
        if (!value || !within(*value, -kPositionLimit, kPositionLimit)) return;
        // "0" switches the trip point off, "-0" puts it at position 0.
        params_.tripOn = *value != 0 || text == "-0";
        params_.tripPoint = *value;
    }

    void moveTo(long long target) {
        motion_.moveTo(static_cast<double>(target), effective(static_cast<double>(params_.slewSpeed)));
    }

    bool speedOk(long long speed) const { return within(speed, traits_.minSpeed, traits_.maxSpeed); }

    // The KRO's divisor slows the step clock.
    double effective(double speed) const {
        return traits_.kro ? speed / static_cast<double>(params_.divisor) : speed;
    }

    // Only the start speed goes through the divisor. The slopes become rates unchanged.
    void applyRamp() {
        motion_.setRamp(effective(static_cast<double>(params_.startSpeed)), rampRate(params_.accSlope),
                        rampRate(params_.decSlope));
    }

    // The trip is passed only strictly beyond the trip point, so standing on it does not count.
    bool tripExceeded() const {
        if (!params_.tripOn) return false;
        const long long p = motion_.position();
        return params_.tripInverted ? p < params_.tripPoint : p > params_.tripPoint;
    }

    // Positioning sets 1, a constant run 2, homing 8 and ramping 16. A stop in progress sets only
    // 16.
    int statusWord() const {
        using M = StepperMotion::Mode;
        int word = 0;
        if (motion_.mode() == M::Positioning) word |= 1;
        if (motion_.mode() == M::ConstantSpeed) word |= 2;
        if (motion_.mode() == M::Homing) word |= 8;
        if (motion_.ramping()) word |= 16;
        return word;
    }

    // On the KRO the low bits echo `port_`. For example, port 5 moving clockwise gives 5|32|128 =
    // 165.
    int movementWord() const {
        int word = traits_.kro ? static_cast<int>(port_) : 0;
        if (motion_.moving()) word |= 32;
        if (tripExceeded()) word |= 64;
        if (motion_.clockwise()) word |= 128;
        return word;
    }

    // Input and output levels as the board reads them on its pins.
    int switchWord() const {
        const bool enableHigh = params_.hardware & 2;
        const bool switchesHigh = params_.hardware & 4;
        // With auto power-down active the driver is disabled while the motor stands.
        const bool enabled = motion_.moving() || (params_.hardware & 1);
        const auto level = [switchesHigh](bool actuated) { return actuated == switchesHigh ? 1 : 0; };
        // Bit 1 is the enable pin's level. For example, with `hardware` 0 and the motor standing,
        // the driver is disabled on an active-low pin, so the bit reads 1.
        int word = (enabled == enableHigh ? 1 : 0) << 1;
        word |= level(motion_.onHome()) << 5;
        word |= level(motion_.onLimitA()) << 6;
        word |= level(motion_.onLimitB()) << 7;
        // Resolution bit 0 appears at bit 0 and resolution bit 1 at bit 3. For example, resolution
        // 3 gives 9.
        if (traits_.kro) word |= static_cast<int>((params_.resolution & 1) | ((params_.resolution >> 1) & 1) << 3);
        else word |= static_cast<int>(port_ & 1);
        return word;
    }

    StepperTraits traits_;
    Parameters params_;
    Parameters saved_;
    // This holds the KRO's output bits from "A0".."A31", or the VAKT's single bit from "H".
    long long port_ = 0;
    StepperMotion motion_;
};

}  // namespace

// Any other model name gives `nullptr`.
std::unique_ptr<Board> makeStepperBoard(const std::string& model) {
    if (model == "KRO") return std::make_unique<StepperBoard>(model, kKro);
    if (model == "VAKT") return std::make_unique<StepperBoard>(model, kVakt);
    return nullptr;
}

}  // namespace kinvora::sim
