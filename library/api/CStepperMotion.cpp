// CStepper: the commands that set parameters and move the motor.
#include <string>

#include "CStepperSupport.h"
#include "kinvora/CStepper.h"

namespace kinvora {

using namespace stepper;

namespace {

// This is the largest magnitude of a 24-bit signed position, 2^23 - 1. Positions therefore span
// -8388607 to +8388607, and -8388608 is refused.
constexpr double kPositionLimit = 8388607;
// This is the largest 24-bit unsigned distance, 2^24 - 1. A distance is never negative, because
// the command "+" or "-" carries the direction.
constexpr double kDistanceLimit = 16777215;

// These are the inclusive bounds of a board's speed in pulses per second.
struct SpeedRange {
    int32_t low, high;
};

// KRO boards run 18 to 23000 pps, VAKT boards 38 to 51000 pps.
SpeedRange speedRange(int32_t boardType) {
    // Every board type other than KRO gets the VAKT range, so each caller runs checkBoardType
    // first.
    return boardType == eBoard_KRO ? SpeedRange{18, 23000} : SpeedRange{38, 51000};
}

// The speed is always reported as argument 3, which is where FindHome, SetStartSpeed and
// SetSlewSpeed take it.
void checkSpeed(const char* method, int32_t boardType, int32_t speed) {
    const auto r = speedRange(boardType);
    if (speed < r.low || speed > r.high)
        raiseRange(method, 3, "lngSpeed", std::to_string(r.low), std::to_string(r.high));
}

// A position argument checked against the 24-bit signed range; its value.
double checkedPosition(const char* method, const Variant& position) {
    // The Variant is converted, with this method's source, before the range check runs.
    const double p = position.toNumber(source(method));
    if (!within(p, -kPositionLimit, kPositionLimit))
        raiseRange(method, 2, "vPosition", "-8388607", "+8388607");
    return p;
}

double checkedDistance(const char* method, const Variant& distance) {
    // A distance of 0 passes, while 16777216 raises the vDistance error at position 2.
    const double d = distance.toNumber(source(method));
    if (!within(d, 0, kDistanceLimit)) raiseRange(method, 2, "vDistance", "0", "16777215");
    return d;
}

// Board parameters of 0 or 1 (hardware parameters, directions).
void checkFlag(const char* method, int position, const char* name, int32_t value) {
    // Only 0 and 1 pass, so -1 or 2 raise the range error at the given position.
    if (value != 0 && value != 1) raiseRange(method, position, name, "0", "1");
}

}  // namespace

Result CStepper::Kill() {
    // Kill is the one method in this file without checkAddress, since it takes no address
    // argument.
    if (exportMode()) return {};
    // To every board: the frame carries no address.
    return send("", "\x1b");
}

Result CStepper::AxisStop(const std::string& strDevAddress) {
    if (exportMode()) return {};
    checkAddress("AxisStop", 1, strDevAddress);
    return send(strDevAddress, "@");
}

Result CStepper::InvertTrip(const std::string& strDevAddress, int32_t intBoardType) {
    if (exportMode()) return {};
    checkAddress("InvertTrip", 1, strDevAddress);
    checkBoardType("InvertTrip", intBoardType);
    // Other valid board types pass the checks but send nothing and return an empty Result; only
    // KRO gets "A 64".
    if (intBoardType != eBoard_KRO) return {};
    return send(strDevAddress, "A", "64");
}

Result CStepper::SetJogSpeed(const std::string& strDevAddress, int32_t intBoardType, const Variant& vSpeed) {
    constexpr const char* kMethod = "SetJogSpeed";
    if (exportMode()) return {};
    checkAddress("SetJogSpeed", 1, strDevAddress);
    checkBoardType(kMethod, intBoardType);
    // Boards that are not KRO return before vSpeed is even converted, so a bad Variant raises no
    // error for them.
    if (intBoardType != eBoard_KRO) return {};
    // The board counts JOG speed in units of 30 pps.
    const double units = vSpeed.toNumber(source(kMethod)) / 30.0;
    // The limit applies to the units before rounding: 7650 pps is exactly 255 units, the stated
    // upper bound.
    if (!within(units, 0, 255)) raiseRange(kMethod, 3, "vSpeed", "0", "7650");
    // Halves round to even: 45 pps is 1.5 units and sends "2", and 75 pps is 2.5 units and also
    // sends "2".
    return send(strDevAddress, "B", numberToText(roundHalfEven(units)));
}

Result CStepper::SetSpeedDivisor(const std::string& strDevAddress, int32_t intBoardType, int16_t intFactor) {
    constexpr const char* kMethod = "SetSpeedDivisor";
    if (exportMode()) return {};
    checkAddress("SetSpeedDivisor", 1, strDevAddress);
    checkBoardType(kMethod, intBoardType);
    if (intBoardType != eBoard_KRO) return {};
    // A divisor of 0 is refused, like any value above 255.
    if (intFactor < 1 || intFactor > 255) raiseRange(kMethod, 3, "intFactor", "1", "255");
    return send(strDevAddress, "D", std::to_string(intFactor));
}

Result CStepper::SetHWParameters(const std::string& strDevAddress, int32_t intBoardType,
                                 int32_t intAutoPowerDown, int32_t intEnablePolarity,
                                 int32_t intLimitSwitchPolarity) {
    constexpr const char* kMethod = "SetHWParameters";
    if (exportMode()) return {};
    checkAddress("SetHWParameters", 1, strDevAddress);
    checkBoardType(kMethod, intBoardType);
    checkFlag(kMethod, 3, "intAutoPowerDown", intAutoPowerDown);
    checkFlag(kMethod, 4, "intEnablePolarity", intEnablePolarity);
    checkFlag(kMethod, 5, "intLimitSwitchPolarity", intLimitSwitchPolarity);
    // The three flags pack into bits 0, 1 and 2. Power-down 1, enable polarity 0 and limit
    // polarity 1 give 1 + 0 + 4 = 5.
    const int32_t bits = intAutoPowerDown + 2 * intEnablePolarity + 4 * intLimitSwitchPolarity;
    return send(strDevAddress, "E", std::to_string(bits));
}

Result CStepper::FindHome(const std::string& strDevAddress, int32_t intBoardType, int32_t lngSpeed,
                          int16_t intDirection) {
    constexpr const char* kMethod = "FindHome";
    if (exportMode()) return {};
    checkAddress("FindHome", 1, strDevAddress);
    checkBoardType(kMethod, intBoardType);
    checkSpeed(kMethod, intBoardType, lngSpeed);
    checkFlag(kMethod, 4, "intDirection", intDirection);
    // Speed and direction go as two numbers separated by a space, e.g. "500 1".
    return send(strDevAddress, "F", std::to_string(lngSpeed) + " " + std::to_string(intDirection));
}

Result CStepper::SetStepResolution(const std::string& strDevAddress, int32_t intBoardType,
                                   int32_t intResolution) {
    constexpr const char* kMethod = "SetStepResolution";
    if (exportMode()) return {};
    checkAddress("SetStepResolution", 1, strDevAddress);
    // Accepted step sizes, command and the value the board expects, per board type.
    struct Mapping {
        int32_t low, high;
        const char* id;
        int32_t offset;
    };
    // m starts zeroed; the default case raises for any other board type before m is used.
    Mapping m{};
    switch (intBoardType) {
    case eBoard_KRO: m = {eFull_Step, e8_Step, "H", 0}; break;
    // A GUL-A drive starts at half step: its selector 0 means 1/2.
    case eBoard_VAKT_on_A: m = {eHalf_Step, e250_Step, "A", -1}; break;
    case eBoard_VAKT_on_B: m = {eFull_Step, eQuarter_Step, "A", 0}; break;
    default: raiseBoardType(kMethod, 2);
    }
    // The range message shows the enum bounds of this board type as numbers.
    if (intResolution < m.low || intResolution > m.high)
        raiseRange(kMethod, 3, "intResolution", std::to_string(m.low), std::to_string(m.high));
    // The offset shifts the enum value onto the board's selector, so on VAKT_on_A the selector
    // sent is intResolution - 1.
    return send(strDevAddress, m.id, std::to_string(intResolution + m.offset));
}

Result CStepper::SetStartSpeed(const std::string& strDevAddress, int32_t intBoardType, int32_t lngSpeed) {
    if (exportMode()) return {};
    checkAddress("SetStartSpeed", 1, strDevAddress);
    checkBoardType("SetStartSpeed", intBoardType);
    checkSpeed("SetStartSpeed", intBoardType, lngSpeed);
    return send(strDevAddress, "I", std::to_string(lngSpeed));
}

Result CStepper::SetRampSlope(const std::string& strDevAddress, int16_t intSlope) {
    if (exportMode()) return {};
    checkAddress("SetRampSlope", 1, strDevAddress);
    // A slope of 0 is accepted.
    if (intSlope < 0 || intSlope > 255) raiseRange("SetRampSlope", 2, "intSlope", "0", "255");
    return send(strDevAddress, "K", std::to_string(intSlope));
}

Result CStepper::MoveAtConstantSpeed(const std::string& strDevAddress, int32_t intBoardType, int32_t lngSpeed) {
    constexpr const char* kMethod = "MoveAtConstantSpeed";
    if (exportMode()) return {};
    checkAddress("MoveAtConstantSpeed", 1, strDevAddress);
    checkBoardType(kMethod, intBoardType);
    // The most negative 32-bit number has no 32-bit absolute value.
    if (lngSpeed == INT32_MIN) throw Error(kOverflow, source(kMethod), kOverflowText);
    // The sign of lngSpeed gives the direction. Only its magnitude is range-checked, and the
    // signed value is sent, so -500 goes as "-500".
    const int32_t magnitude = lngSpeed < 0 ? -lngSpeed : lngSpeed;
    const auto r = speedRange(intBoardType);
    // For KRO, both -17 and 17 are refused, and the message shows ±18 and ±23000.
    if (magnitude < r.low || magnitude > r.high)
        raiseRange(kMethod, 3, "lngSpeed", "\u00b1" + std::to_string(r.low), "\u00b1" + std::to_string(r.high));
    return send(strDevAddress, "M", std::to_string(lngSpeed));
}

Result CStepper::SetOrigin(const std::string& strDevAddress, const Variant& vPosition) {
    if (exportMode()) return {};
    checkAddress("SetOrigin", 1, strDevAddress);
    // checkedPosition raises before anything is sent, so a position out of range leaves the board
    // untouched.
    const double p = checkedPosition("SetOrigin", vPosition);
    return send(strDevAddress, "O", numberToText(p));
}

Result CStepper::GoToPosition(const std::string& strDevAddress, const Variant& vPosition) {
    if (exportMode()) return {};
    checkAddress("GoToPosition", 1, strDevAddress);
    const double p = checkedPosition("GoToPosition", vPosition);
    return send(strDevAddress, "R", numberToText(p));
}

Result CStepper::StoreParameters(const std::string& strDevAddress) {
    if (exportMode()) return {};
    checkAddress("StoreParameters", 1, strDevAddress);
    // "S" goes with no parameter.
    return send(strDevAddress, "S");
}

Result CStepper::SetTripPoint(const std::string& strDevAddress, const Variant& vPosition,
                              bool bNegativeSignForTheZero) {
    if (exportMode()) return {};
    checkAddress("SetTripPoint", 1, strDevAddress);
    const double p = checkedPosition("SetTripPoint", vPosition);
    // 0 switches the trip point off; "-0" puts it at position 0.
    const std::string text = p == 0 ? (bNegativeSignForTheZero ? "-0" : "0") : numberToText(p);
    return send(strDevAddress, "T", text);
}

Result CStepper::SetSlewSpeed(const std::string& strDevAddress, int32_t intBoardType, int32_t lngSpeed) {
    if (exportMode()) return {};
    checkAddress("SetSlewSpeed", 1, strDevAddress);
    checkBoardType("SetSlewSpeed", intBoardType);
    checkSpeed("SetSlewSpeed", intBoardType, lngSpeed);
    return send(strDevAddress, "V", std::to_string(lngSpeed));
}

Result CStepper::Wait(const std::string& strDevAddress, int32_t lngTimeMillisec) {
    if (exportMode()) return {};
    checkAddress("Wait", 1, strDevAddress);
    // The bounds are inclusive, 0 to 65535 ms, the range of a 16-bit unsigned count.
    if (lngTimeMillisec < 0 || lngTimeMillisec > 65535)
        raiseRange("Wait", 2, "lngTimeMillisec", "0", "65535");
    return send(strDevAddress, "W", std::to_string(lngTimeMillisec));
}

Result CStepper::IndexPlus(const std::string& strDevAddress, const Variant& vDistance) {
    if (exportMode()) return {};
    checkAddress("IndexPlus", 1, strDevAddress);
    const double d = checkedDistance("IndexPlus", vDistance);
    // The command carries the direction, "+" here and "-" in IndexMinus, so both send the same
    // non-negative distance text.
    return send(strDevAddress, "+", numberToText(d));
}

Result CStepper::IndexMinus(const std::string& strDevAddress, const Variant& vDistance) {
    if (exportMode()) return {};
    checkAddress("IndexMinus", 1, strDevAddress);
    const double d = checkedDistance("IndexMinus", vDistance);
    return send(strDevAddress, "-", numberToText(d));
}

}  // namespace kinvora
