// CIOController argument checks at their bounds: the error number, source
// and description, nothing on the wire, and outputs left alone.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "SimFixture.h"
#include "kinvora/CIOController.h"

using namespace kinvora;

namespace {

// Each test starts a simulated net holding one RUNA board, so an accepted call has a board to
// answer it and a rejected call has a line to stay off.
class IOArguments : public test::SimTest {
protected:
    void SetUp() override { startNet(test::chain("RUNA")); }
    // The pointer is not checked here; IOFrames checks that IOController() is non-null and that
    // every Kinvora instance returns the same one.
    CIOController& io() { return *lib->IOController(); }
};

using Call = std::function<Result(CIOController&)>;

// One out-of-range call and the error it must raise; the loop compares number, source and
// description, each against its own field.
struct Rejected {
    const char* what;
    Call call;
    // The 1-based position of the bad argument in the call, added to kErrorBase:
    // GetAnalogInput(v16, "A", 2) has the channel third, so 3; SetOutput("A", 256) has the mask
    // second, so 2.
    int32_t offset;
    // The method name alone; the loop prefixes "vukIOCLib." before comparing.
    const char* source;
    const char* description;
};

// Descriptions are compared whole with EXPECT_EQ, so wording, spacing and punctuation must match
// the library's text exactly.
const char* const kChannel = "The parameter <intOUTChannel> is out of range, the value must be between 0 and 7.";
const char* const kInit = "The parameter <intInitState> is out of range, the value must be between 0 and 1.";
const char* const kT1 = "The parameter <lngMillisecondsT1> is out of range, the value must be between 1 and 65535.";
const char* const kT2 = "The parameter <lngMillisecondsT2> is out of range, the value must be between 1 and 65535.";
const char* const kLine = "The parameter <intLineNumber> is out of range, the value must be between 0 and 3.";
// Allowed times are 0, 1 to 60, and 255; the cases probe 61, 254, 256 and -1 just outside, and the
// bounds test accepts 0, 1, 60 and 255.
const char* const kBacklight =
    "The parameter <intTime> is out of range, the value must be: 0 or between 1 and 60 or 255.";
const char* const kBuzzer = "The parameter <intTime> is out of range, the value must be between 1 and 255.";
const char* const kKeys = "The parameter <intNumOfKeys> is out of range, the value must be between 1 and 16.";
// The lower limit is -2147438648 exactly as the library states it; -2147438649 and INT32_MIN are
// rejected, while INT32_MAX is the upper bound and cannot be exceeded by an int32_t argument.
const char* const kEncoder =
    "The parameter <lngPosition> is out of range, the value must be between -2147438648 and 2147483647.";
const char* const kAnalog = "The parameter <intAINChannel> is out of range, the value must be between 0 and 1.";
const char* const kMask = "The parameter <intOutStateMask> is out of range, the value must be between 0 and 255.";
const char* const kState = "The parameter <intState> is out of range, the value must be between 0 and 1.";
const char* const kCounter = "The parameter <intCounter> is out of range, the value must be between 0 and 255.";

// Output sinks the captureless lambdas can name without capturing; their values are never checked
// here.
int16_t v16;
std::string text;

}  // namespace

// Every case must throw Error before writing anything, so after the whole table the wire must
// still be empty.
TEST_F(IOArguments, OutOfRangeRaisesBeforeSending) {
    // A case with two bad arguments reports only the first in call order, which is why its offset
    // is 2 rather than 3.
    const Rejected cases[] = {
        {"analog 2", [](CIOController& io) { return io.GetAnalogInput(v16, "A", 2); }, 3, "GetAnalogInput", kAnalog},
        {"analog -1", [](CIOController& io) { return io.GetAnalogInput(v16, "A", -1); }, 3, "GetAnalogInput", kAnalog},
        {"mask 256", [](CIOController& io) { return io.SetOutput("A", 256); }, 2, "SetOutput", kMask},
        {"mask -1", [](CIOController& io) { return io.SetOutput("A", -1); }, 2, "SetOutput", kMask},
        {"single ch 8", [](CIOController& io) { return io.SetSingleOutput("A", 8, 0); }, 2, "SetSingleOutput", kChannel},
        {"single ch -1", [](CIOController& io) { return io.SetSingleOutput("A", -1, 0); }, 2, "SetSingleOutput",
         kChannel},
        {"single state 2", [](CIOController& io) { return io.SetSingleOutput("A", 0, 2); }, 3, "SetSingleOutput",
         kState},
        {"single state -1", [](CIOController& io) { return io.SetSingleOutput("A", 0, -1); }, 3, "SetSingleOutput",
         kState},
        // The channel is checked before the state.
        {"single both", [](CIOController& io) { return io.SetSingleOutput("A", 9, 9); }, 2, "SetSingleOutput",
         kChannel},
        {"pulse ch 8", [](CIOController& io) { return io.PulseGen("A", 8); }, 2, "PulseGen", kChannel},
        {"pulse init 2", [](CIOController& io) { return io.PulseGen("A", 0, 2); }, 3, "PulseGen", kInit},
        {"pulse T1 0", [](CIOController& io) { return io.PulseGen("A", 0, 0, 0); }, 4, "PulseGen", kT1},
        {"pulse T1 65536", [](CIOController& io) { return io.PulseGen("A", 0, 0, 65536); }, 4, "PulseGen", kT1},
        {"square ch -1", [](CIOController& io) { return io.SquareWaveGen("A", -1); }, 2, "SquareWaveGen", kChannel},
        {"square init -1", [](CIOController& io) { return io.SquareWaveGen("A", 0, -1); }, 3, "SquareWaveGen", kInit},
        {"square T1 0", [](CIOController& io) { return io.SquareWaveGen("A", 0, 0, 0, 0); }, 4, "SquareWaveGen", kT1},
        {"square T2 0", [](CIOController& io) { return io.SquareWaveGen("A", 0, 0, 1, 0); }, 5, "SquareWaveGen", kT2},
        {"square T2 65536", [](CIOController& io) { return io.SquareWaveGen("A", 0, 0, 1, 65536); }, 5,
         "SquareWaveGen", kT2},
        {"train ch 8", [](CIOController& io) { return io.SquareWavePulseTrainGen("A", 8); }, 2,
         "SquareWavePulseTrainGen", kChannel},
        {"train init 2", [](CIOController& io) { return io.SquareWavePulseTrainGen("A", 0, 2); }, 3,
         "SquareWavePulseTrainGen", kInit},
        {"train T1 65536", [](CIOController& io) { return io.SquareWavePulseTrainGen("A", 0, 0, 65536); }, 4,
         "SquareWavePulseTrainGen", kT1},
        {"train T2 0", [](CIOController& io) { return io.SquareWavePulseTrainGen("A", 0, 0, 1, 0); }, 5,
         "SquareWavePulseTrainGen", kT2},
        {"train count 256", [](CIOController& io) { return io.SquareWavePulseTrainGen("A", 0, 0, 1, 1, 256); }, 6,
         "SquareWavePulseTrainGen", kCounter},
        {"train count -1", [](CIOController& io) { return io.SquareWavePulseTrainGen("A", 0, 0, 1, 1, -1); }, 6,
         "SquareWavePulseTrainGen", kCounter},
        {"keys 0", [](CIOController& io) { return io.GetKeyboardBuffer(text, "A", 0); }, 3, "GetKeyboardBuffer", kKeys},
        {"keys 17", [](CIOController& io) { return io.GetKeyboardBuffer(text, "A", 17); }, 3, "GetKeyboardBuffer",
         kKeys},
        {"clear line 4", [](CIOController& io) { return io.ClearLineDisplay("A", 4); }, 2, "ClearLineDisplay", kLine},
        {"clear line -1", [](CIOController& io) { return io.ClearLineDisplay("A", -1); }, 2, "ClearLineDisplay",
         kLine},
        {"write line 4", [](CIOController& io) { return io.WriteLineDisplay("A", 4, "x"); }, 2, "WriteLineDisplay",
         kLine},
        {"write line -1", [](CIOController& io) { return io.WriteLineDisplay("A", -1); }, 2, "WriteLineDisplay", kLine},
        {"backlight 61", [](CIOController& io) { return io.Backlight("A", 61); }, 2, "Backlight", kBacklight},
        {"backlight 254", [](CIOController& io) { return io.Backlight("A", 254); }, 2, "Backlight", kBacklight},
        {"backlight 256", [](CIOController& io) { return io.Backlight("A", 256); }, 2, "Backlight", kBacklight},
        {"backlight -1", [](CIOController& io) { return io.Backlight("A", -1); }, 2, "Backlight", kBacklight},
        // The buzzer's time is its second argument, yet the error says third.
        {"buzzer 0", [](CIOController& io) { return io.Buzzer("A", 0); }, 3, "Buzzer", kBuzzer},
        {"buzzer 256", [](CIOController& io) { return io.Buzzer("A", 256); }, 3, "Buzzer", kBuzzer},
        {"encoder below", [](CIOController& io) { return io.SetEncoderPosition("A", -2147438649); }, 2,
         "SetEncoderPosition", kEncoder},
        {"encoder minimum", [](CIOController& io) { return io.SetEncoderPosition("A", INT32_MIN); }, 2,
         "SetEncoderPosition", kEncoder},
    };
    // A call that returns normally records a failure and the loop moves on, so one accepted value
    // does not hide the remaining cases.
    for (const auto& c : cases) {
        try {
            // The return value is discarded; only whether an Error is thrown matters.
            c.call(io());
            ADD_FAILURE() << c.what << ": nothing raised";
        } catch (const Error& e) {
            // For example, "train count 256" expects kErrorBase + 6, since the count is the sixth
            // argument.
            EXPECT_EQ(e.number(), kErrorBase + c.offset) << c.what;
            EXPECT_EQ(e.source(), std::string("vukIOCLib.") + c.source) << c.what;
            EXPECT_EQ(e.description(), c.description) << c.what;
        }
    }
    // The line stayed quiet and free.
    EXPECT_EQ(wire(), "");
    // This runs after the wire check because it writes its own frame; returning 0 shows the
    // rejections left the line usable.
    EXPECT_EQ(io().SetOutput("A", 0), 0);
}

// The mirror of the first test: each boundary value must neither throw nor return anything but
// Result(0).
TEST_F(IOArguments, BoundsThemselvesAreAccepted) {
    const std::pair<const char*, Call> cases[] = {
        {"analog 0", [](CIOController& io) { return io.GetAnalogInput(v16, "A", 0); }},
        {"analog 1", [](CIOController& io) { return io.GetAnalogInput(v16, "A", 1); }},
        {"mask 0", [](CIOController& io) { return io.SetOutput("A", 0); }},
        {"mask 255", [](CIOController& io) { return io.SetOutput("A", 255); }},
        {"single 7 1", [](CIOController& io) { return io.SetSingleOutput("A", 7, 1); }},
        {"pulse T1 1", [](CIOController& io) { return io.PulseGen("A", 7, 1, 1); }},
        {"square T2 65535", [](CIOController& io) { return io.SquareWaveGen("A", 0, 0, 65535, 65535); }},
        {"train count 0", [](CIOController& io) { return io.SquareWavePulseTrainGen("A", 0, 0, 1, 1, 0); }},
        {"train count 255", [](CIOController& io) { return io.SquareWavePulseTrainGen("A", 0, 0, 1, 1, 255); }},
        {"clear line 0", [](CIOController& io) { return io.ClearLineDisplay("A", 0); }},
        {"write line 3", [](CIOController& io) { return io.WriteLineDisplay("A", 3, ""); }},
        {"backlight 0", [](CIOController& io) { return io.Backlight("A", 0); }},
        {"backlight 1", [](CIOController& io) { return io.Backlight("A", 1); }},
        {"backlight 60", [](CIOController& io) { return io.Backlight("A", 60); }},
        {"backlight 255", [](CIOController& io) { return io.Backlight("A", 255); }},
        {"buzzer 1", [](CIOController& io) { return io.Buzzer("A", 1); }},
        {"buzzer 255", [](CIOController& io) { return io.Buzzer("A", 255); }},
        {"encoder lowest", [](CIOController& io) { return io.SetEncoderPosition("A", -2147438648); }},
        {"encoder highest", [](CIOController& io) { return io.SetEncoderPosition("A", INT32_MAX); }},
    };
    for (const auto& [what, call] : cases) {
        // Declared outside EXPECT_NO_THROW so it can be checked afterwards; if the call throws, r
        // keeps its default value and the next check fails too.
        Result r;
        EXPECT_NO_THROW(r = call(io())) << what;
        EXPECT_EQ(r, Result(0)) << what;
    }
}

// Rejected reads must not touch their out-parameters: the sentinels 77 and "kept" survive, and
// both key-count bounds, 0 and 17, are tried.
TEST_F(IOArguments, RejectedReadsLeaveTheirOutputs) {
    int16_t voltage = 77;
    EXPECT_THROW(io().GetAnalogInput(voltage, "A", 2), Error);
    EXPECT_EQ(voltage, 77);
    std::string keys = "kept";
    EXPECT_THROW(io().GetKeyboardBuffer(keys, "A", 0), Error);
    EXPECT_THROW(io().GetKeyboardBuffer(keys, "A", 17), Error);
    EXPECT_EQ(keys, "kept");
}
