// kinvora-cli io METHOD [ARGS...]: every CIOController method, one row each.
#include "CliMethods.h"

namespace kinvora::cli {

namespace {

// Parameter rows shared by many methods below: the argument's name, its kind and the text it takes
// when the command line leaves it out, so every method's address defaults to "A" and both pulse
// times default to 100.
const Param kAddress{"strDevAddress", Kind::Text, "A"};
const Param kChannel{"intOUTChannel", Kind::Int16, "0"};
const Param kInitState{"intInitState", Kind::Int16, "0"};
const Param kT1{"lngMillisecondsT1", Kind::Int32, "100"};
const Param kT2{"lngMillisecondsT2", Kind::Int32, "100"};
const Param kLine{"intLineNumber", Kind::Int16, "0"};

}  // namespace

// The table is built once, on the first call, as a function-local static, so the reference handed
// out stays valid for the whole run. In each row, the lambda's indices point into that row's own
// lists: text(0), i16(1) and so on are the inputs in the order listed, and out(0), out(1) are the
// outputs. The accessor must match the declared kind: i16 for Int16, i32 for Int32. The library
// call takes its outputs first, so GetAnalogInput passes out(0), then text(0), then i16(1).
const std::vector<Method>& ioMethods() {
    static const std::vector<Method> rows = {
        {"io", "GetDevInfo", {kAddress}, {{"strDevInfo", Kind::Text}},
         [](Call& c) { return c.io().GetDevInfo(c.out(0).text, c.text(0)); }},
        {"io", "GetInput", {kAddress}, {{"intInputState", Kind::Int16}},
         [](Call& c) { return c.io().GetInput(c.out(0).i16, c.text(0)); }},
        {"io", "GetInputChange", {kAddress}, {{"intRiseEdge", Kind::Int16}, {"intFallEdge", Kind::Int16}},
         [](Call& c) { return c.io().GetInputChange(c.out(0).i16, c.out(1).i16, c.text(0)); }},
        {"io", "GetAnalogInput", {kAddress, {"intAINChannel", Kind::Int16, "0"}},
         {{"intVoltageRelative", Kind::Int16}},
         [](Call& c) { return c.io().GetAnalogInput(c.out(0).i16, c.text(0), c.i16(1)); }},
        {"io", "SetOutput", {kAddress, {"intOutStateMask", Kind::Int16, "0"}}, {},
         [](Call& c) { return c.io().SetOutput(c.text(0), c.i16(1)); }},
        {"io", "GetOutput", {kAddress}, {{"intOutState", Kind::Int16}},
         [](Call& c) { return c.io().GetOutput(c.out(0).i16, c.text(0)); }},
        {"io", "SetSingleOutput", {kAddress, kChannel, {"intState", Kind::Int16, "0"}}, {},
         [](Call& c) { return c.io().SetSingleOutput(c.text(0), c.i16(1), c.i16(2)); }},
        {"io", "PulseGen", {kAddress, kChannel, kInitState, kT1}, {},
         [](Call& c) { return c.io().PulseGen(c.text(0), c.i16(1), c.i16(2), c.i32(3)); }},
        {"io", "SquareWaveGen", {kAddress, kChannel, kInitState, kT1, kT2}, {},
         [](Call& c) { return c.io().SquareWaveGen(c.text(0), c.i16(1), c.i16(2), c.i32(3), c.i32(4)); }},
        {"io", "SquareWavePulseTrainGen", {kAddress, kChannel, kInitState, kT1, kT2, {"intCounter", Kind::Int16, "3"}},
         {},
         [](Call& c) {
             // Six inputs, so the counter is index 5, read with i16 because its row declares Int16
             // with the default "3".
             return c.io().SquareWavePulseTrainGen(c.text(0), c.i16(1), c.i16(2), c.i32(3), c.i32(4), c.i16(5));
         }},
        {"io", "GetFirstKey", {kAddress}, {{"strKeyPressed", Kind::Text}},
         [](Call& c) { return c.io().GetFirstKey(c.out(0).text, c.text(0)); }},
        {"io", "GetKeyboardBuffer", {kAddress, {"intNumOfKeys", Kind::Int16, "16"}},
         {{"strBufferKeysPressed", Kind::Text}},
         [](Call& c) { return c.io().GetKeyboardBuffer(c.out(0).text, c.text(0), c.i16(1)); }},
        {"io", "ClearDisplay", {kAddress}, {}, [](Call& c) { return c.io().ClearDisplay(c.text(0)); }},
        {"io", "ClearLineDisplay", {kAddress, kLine}, {},
         [](Call& c) { return c.io().ClearLineDisplay(c.text(0), c.i16(1)); }},
        {"io", "WriteLineDisplay", {kAddress, kLine, {"strLineDisplayText", Kind::Text, ""}}, {},
         [](Call& c) { return c.io().WriteLineDisplay(c.text(0), c.i16(1), c.text(2)); }},
        {"io", "Backlight", {kAddress, {"intTime", Kind::Int16, "0"}}, {},
         [](Call& c) { return c.io().Backlight(c.text(0), c.i16(1)); }},
        {"io", "Buzzer", {kAddress, {"intTime", Kind::Int16, "1"}}, {},
         [](Call& c) { return c.io().Buzzer(c.text(0), c.i16(1)); }},
        {"io", "GetEncoderPosition", {kAddress}, {{"lngPosition", Kind::Int32}},
         [](Call& c) { return c.io().GetEncoderPosition(c.out(0).i32, c.text(0)); }},
        {"io", "SetEncoderPosition", {kAddress, {"lngPosition", Kind::Int32, "0"}}, {},
         [](Call& c) { return c.io().SetEncoderPosition(c.text(0), c.i32(1)); }},
        {"io", "GetEncoderSpeed", {kAddress}, {{"lngSpeed", Kind::Int32}},
         [](Call& c) { return c.io().GetEncoderSpeed(c.out(0).i32, c.text(0)); }},
    };
    return rows;
}

// The group name "io" and this table are handed to runMethod, which does the reading of the method
// name and arguments and the call.
int cmdIO(Kinvora& lib, const Args& args) { return runMethod("io", ioMethods(), lib, args); }

}  // namespace kinvora::cli
