// kinvora-cli stepper METHOD [ARGS...]: every CStepper method, one row each.
#include "CliMethods.h"

namespace kinvora::cli {

namespace {

// Shared input rows, reused by many methods below: a name, a Kind and a text value ("A", "0",
// "18"). Rows that flag() builds and several one-off rows leave out that text value.
const Param kAddress{"strDevAddress", Kind::Text, "A"};
const Param kBoardType{"intBoardType", Kind::Int32, "0"};
const Param kSpeed{"lngSpeed", Kind::Int32, "18"};
const Param kPosition{"vPosition", Kind::Number, "0"};
const Param kDistance{"vDistance", Kind::Number, "0"};

// Output rows for booleans are built from a name alone, with no text value.
Param flag(const char* name) { return {name, Kind::Bool}; }

}  // namespace

// The table is a function-local static, built on the first call and returned as the same vector
// afterwards. Each row gives the group, the method name, the input list, the output list and a
// lambda. Inside the lambda, c.text(i), c.i32(i), c.i16(i), c.number(i) and c.flag(i) read input
// i, and c.out(i) is output slot i. Those indices must match the row's lists. If you reorder a
// list without changing its lambda, the method reads or fills the wrong argument.
const std::vector<Method>& stepperMethods() {
    static const std::vector<Method> rows = {
        {"stepper", "Kill", {}, {}, [](Call& c) { return c.stepper().Kill(); }},
        {"stepper", "AxisStop", {kAddress}, {}, [](Call& c) { return c.stepper().AxisStop(c.text(0)); }},
        {"stepper", "GetBinaryString", {{"intDecimalValue", Kind::Int16}}, {{"text", Kind::Text}},
         [](Call& c) {
             // GetBinaryString hands back its value instead of a result code. The lambda stores
             // the value in the output slot and returns a default Result. Rows of this shape end
             // with true.
             c.out(0).text = c.stepper().GetBinaryString(c.i16(0));
             return Result();
         },
         true},
        {"stepper", "GetPort", {kAddress, kBoardType}, {{"intPortStatus", Kind::Int16}},
         [](Call& c) { return c.stepper().GetPort(c.out(0).i16, c.text(0), c.i32(1)); }},
        {"stepper", "SetPort",
         {kAddress, kBoardType, {"intMaskPort", Kind::Int16, "0"}, {"intPortToSet", Kind::Int16, "0"}}, {},
         [](Call& c) { return c.stepper().SetPort(c.text(0), c.i32(1), c.i16(2), c.i16(3)); }},
        {"stepper", "GetBit", {{"intPortStatus", Kind::Int16}, {"intBit", Kind::Int16}}, {flag("bit")},
         [](Call& c) {
             // Same shape as above: the bit is stored in the single flag output and a default
             // Result is returned.
             c.out(0).flag = c.stepper().GetBit(c.i16(0), c.i16(1));
             return Result();
         },
         true},
        {"stepper", "SetBit",
         {{"intBitStatus", Kind::Int16}, {"intBit", Kind::Int16}, {"intMaskPort", Kind::Int16, "0"}},
         {{"port", Kind::Int16}},
         [](Call& c) {
             // SetBit hands back the new port word rather than a code, so the word becomes the
             // "port" output.
             c.out(0).i16 = c.stepper().SetBit(c.i16(0), c.i16(1), c.i16(2));
             return Result();
         },
         true},
        {"stepper", "MovementStates", {kAddress},
         {flag("boolMoving"), flag("boolTripPointExceed"), flag("boolRotationCW")},
         [](Call& c) {
             // The outputs are passed by reference in the order of the output list, and the
             // address comes last here. In the setter rows the address comes first.
             return c.stepper().MovementStates(c.out(0).flag, c.out(1).flag, c.out(2).flag, c.text(0));
         }},
        {"stepper", "InvertTrip", {kAddress, kBoardType}, {},
         [](Call& c) { return c.stepper().InvertTrip(c.text(0), c.i32(1)); }},
        {"stepper", "SetJogSpeed", {kAddress, kBoardType, {"vSpeed", Kind::Number, "0"}}, {},
         [](Call& c) { return c.stepper().SetJogSpeed(c.text(0), c.i32(1), c.number(2)); }},
        {"stepper", "SetSpeedDivisor", {kAddress, kBoardType, {"intFactor", Kind::Int16, "1"}}, {},
         [](Call& c) { return c.stepper().SetSpeedDivisor(c.text(0), c.i32(1), c.i16(2)); }},
        {"stepper", "SetHWParameters",
         {kAddress, kBoardType, {"intAutoPowerDown", Kind::Int32, "0"}, {"intEnablePolarity", Kind::Int32, "0"},
          {"intLimitSwitchPolarity", Kind::Int32, "0"}},
         {},
         [](Call& c) { return c.stepper().SetHWParameters(c.text(0), c.i32(1), c.i32(2), c.i32(3), c.i32(4)); }},
        {"stepper", "FindHome", {kAddress, kBoardType, kSpeed, {"intDirection", Kind::Int16, "0"}}, {},
         [](Call& c) { return c.stepper().FindHome(c.text(0), c.i32(1), c.i32(2), c.i16(3)); }},
        {"stepper", "GetDecValueByStepResolution", {{"intResolution", Kind::Int32}}, {{"divisor", Kind::Int16}},
         [](Call& c) {
             // The divisor for a resolution comes back directly, so like the rows above it goes
             // into an output slot.
             c.out(0).i16 = c.stepper().GetDecValueByStepResolution(c.i32(0));
             return Result();
         },
         true},
        {"stepper", "SetStepResolution", {kAddress, kBoardType, {"intResolution", Kind::Int32, "0"}}, {},
         [](Call& c) { return c.stepper().SetStepResolution(c.text(0), c.i32(1), c.i32(2)); }},
        {"stepper", "SetStartSpeed", {kAddress, kBoardType, kSpeed}, {},
         [](Call& c) { return c.stepper().SetStartSpeed(c.text(0), c.i32(1), c.i32(2)); }},
        {"stepper", "SetRampSlope", {kAddress, {"intSlope", Kind::Int16, "0"}}, {},
         [](Call& c) { return c.stepper().SetRampSlope(c.text(0), c.i16(1)); }},
        {"stepper", "MoveAtConstantSpeed", {kAddress, kBoardType, kSpeed}, {},
         [](Call& c) { return c.stepper().MoveAtConstantSpeed(c.text(0), c.i32(1), c.i32(2)); }},
        {"stepper", "SetOrigin", {kAddress, kPosition}, {},
         [](Call& c) { return c.stepper().SetOrigin(c.text(0), c.number(1)); }},
        {"stepper", "GoToPosition", {kAddress, kPosition}, {},
         [](Call& c) { return c.stepper().GoToPosition(c.text(0), c.number(1)); }},
        {"stepper", "StoreParameters", {kAddress}, {},
         [](Call& c) { return c.stepper().StoreParameters(c.text(0)); }},
        {"stepper", "SetTripPoint", {kAddress, kPosition, {"bNegativeSignForTheZero", Kind::Bool, "false"}}, {},
         [](Call& c) { return c.stepper().SetTripPoint(c.text(0), c.number(1), c.flag(2)); }},
        {"stepper", "SetSlewSpeed", {kAddress, kBoardType, kSpeed}, {},
         [](Call& c) { return c.stepper().SetSlewSpeed(c.text(0), c.i32(1), c.i32(2)); }},
        {"stepper", "Wait", {kAddress, {"lngTimeMillisec", Kind::Int32, "0"}}, {},
         [](Call& c) { return c.stepper().Wait(c.text(0), c.i32(1)); }},
        {"stepper", "QueryParameters", {kAddress}, {{"strQueryResults", Kind::Text}},
         [](Call& c) { return c.stepper().QueryParameters(c.out(0).text, c.text(0)); }},
        {"stepper", "ReadPosition", {kAddress}, {{"vCurrentPosition", Kind::Number}},
         [](Call& c) { return c.stepper().ReadPosition(c.out(0).number, c.text(0)); }},
        {"stepper", "ReadLimitSwitch_for_KRO", {kAddress},
         {flag("boolHalfStepOutLevel"), flag("boolEnableOutLevel"), flag("boolQuarterStepOutLevel"),
          flag("boolHomeSwitchOutLevel"), flag("boolLimitAOutLevel"), flag("boolLimitBOutLevel")},
         [](Call& c) {
             // These read-backs take pointers, hence &c.out(i).flag. The six pointers must follow
             // the output list order, so that each level lands under its own name.
             return c.stepper().ReadLimitSwitch_for_KRO(&c.out(0).flag, &c.out(1).flag, &c.out(2).flag,
                                                         &c.out(3).flag, &c.out(4).flag, &c.out(5).flag, c.text(0));
         }},
        {"stepper", "ReadResolution_for_VAKT", {kAddress},
         {flag("boolRes0"), flag("boolRes1"), flag("boolRes2"), flag("boolRes3")},
         [](Call& c) {
             // Four pointers, in output list order, then the address.
             return c.stepper().ReadResolution_for_VAKT(&c.out(0).flag, &c.out(1).flag, &c.out(2).flag,
                                                         &c.out(3).flag, c.text(0));
         }},
        {"stepper", "ReadLimitSwitch_for_VAKT", {kAddress},
         {flag("boolEnableOutLevel"), flag("boolHomeSwitchOutLevel"), flag("boolLimitAOutLevel"),
          flag("boolLimitBOutLevel")},
         [](Call& c) {
             // Same pointer convention as the other limit-switch reader, but with four levels
             // instead of six.
             return c.stepper().ReadLimitSwitch_for_VAKT(&c.out(0).flag, &c.out(1).flag, &c.out(2).flag,
                                                          &c.out(3).flag, c.text(0));
         }},
        {"stepper", "IndexPlus", {kAddress, kDistance}, {},
         [](Call& c) { return c.stepper().IndexPlus(c.text(0), c.number(1)); }},
        {"stepper", "IndexMinus", {kAddress, kDistance}, {},
         [](Call& c) { return c.stepper().IndexMinus(c.text(0), c.number(1)); }},
        {"stepper", "ReadStatus", {kAddress},
         {flag("boolPositioning"), flag("boolConstantSpeed"), flag("boolFindingHome"), flag("boolRamping")},
         [](Call& c) {
             // Four state flags, in output list order, are filled through pointers, and the
             // address comes last.
             return c.stepper().ReadStatus(&c.out(0).flag, &c.out(1).flag, &c.out(2).flag, &c.out(3).flag,
                                           c.text(0));
         }},
    };
    return rows;
}

// The rows go to runMethod under the "stepper" group, which picks the row named in args and runs
// it against lib.
int cmdStepper(Kinvora& lib, const Args& args) { return runMethod("stepper", stepperMethods(), lib, args); }

}  // namespace kinvora::cli
