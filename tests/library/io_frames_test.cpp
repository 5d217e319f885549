// CIOController over a real pseudo-terminal against simulated RUNA boards:
// the exact bytes each method writes, defaults included, and export mode.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "SimFixture.h"
#include "kinvora/CIOController.h"

using namespace kinvora;

namespace {

// Two RUNA boards on a chain take addresses A and B, which the frames below address.
class IOFrames : public test::SimTest {
protected:
    void SetUp() override { startNet(test::chain("RUNA,RUNA")); }
    // The mode is reset before the base teardown so export mode from one test cannot leak into the
    // next; the null check covers a setup that failed before lib existed.
    void TearDown() override {
        if (lib) lib->setLibMode(eLibNormal);  // the mode is process-wide
        SimTest::TearDown();
    }
    CIOController& io() { return *lib->IOController(); }
};

// A call and the exact bytes it must put on the wire.
struct FrameCase {
    const char* what;
    std::function<Result(CIOController&)> call;
    const char* bytes;
};

// Shared sinks the captureless lambdas write into; their values are not checked.
std::string s;
int16_t i16;
int16_t i16b;
int32_t i32;

// A function-local static built on first use, so both tests run the identical calls in the same
// order.
const std::vector<FrameCase>& frameCases() {
    // Each frame is address, command letter, a space, space-separated arguments and a newline; a
    // call with no arguments still sends the space ("AM \n"). Omitted arguments default to address
    // "A", pulse times of 100, a train count of 3, 16 keys and a buzzer time of 1.
    static const std::vector<FrameCase> cases = {
        {"GetDevInfo", [](CIOController& io) { return io.GetDevInfo(s); }, "AM \n"},
        {"GetInput on B", [](CIOController& io) { return io.GetInput(i16, "B"); }, "BI \n"},
        {"GetInputChange", [](CIOController& io) { return io.GetInputChange(i16, i16b); }, "AC \n"},
        {"GetAnalogInput default", [](CIOController& io) { return io.GetAnalogInput(i16); }, "AA 0\n"},
        {"GetAnalogInput 1", [](CIOController& io) { return io.GetAnalogInput(i16, "B", 1); }, "BA 1\n"},
        {"SetOutput default", [](CIOController& io) { return io.SetOutput(); }, "AO 0\n"},
        {"SetOutput 255", [](CIOController& io) { return io.SetOutput("A", 255); }, "AO 255\n"},
        {"GetOutput", [](CIOController& io) { return io.GetOutput(i16); }, "AR \n"},
        {"SetSingleOutput default", [](CIOController& io) { return io.SetSingleOutput(); }, "AD 0 0\n"},
        {"SetSingleOutput 7 1", [](CIOController& io) { return io.SetSingleOutput("B", 7, 1); }, "BD 7 1\n"},
        {"PulseGen default", [](CIOController& io) { return io.PulseGen(); }, "AD 0 0 100\n"},
        {"PulseGen B 3 1 250", [](CIOController& io) { return io.PulseGen("B", 3, 1, 250); }, "BD 3 1 250\n"},
        {"PulseGen T1 65535", [](CIOController& io) { return io.PulseGen("A", 0, 0, 65535); }, "AD 0 0 65535\n"},
        {"SquareWaveGen default", [](CIOController& io) { return io.SquareWaveGen(); }, "AD 0 0 100 100\n"},
        {"SquareWaveGen", [](CIOController& io) { return io.SquareWaveGen("A", 5, 1, 1, 65535); },
         "AD 5 1 1 65535\n"},
        {"SquareWavePulseTrainGen default", [](CIOController& io) { return io.SquareWavePulseTrainGen(); },
         "AD 0 0 100 100 3\n"},
        {"SquareWavePulseTrainGen count 0",
         [](CIOController& io) { return io.SquareWavePulseTrainGen("A", 5, 1, 100, 200, 0); }, "AD 5 1 100 200 0\n"},
        {"GetFirstKey", [](CIOController& io) { return io.GetFirstKey(s); }, "AK \n"},
        {"GetKeyboardBuffer default", [](CIOController& io) { return io.GetKeyboardBuffer(s); }, "AK 16\n"},
        {"GetKeyboardBuffer 1", [](CIOController& io) { return io.GetKeyboardBuffer(s, "B", 1); }, "BK 1\n"},
        {"ClearDisplay", [](CIOController& io) { return io.ClearDisplay(); }, "AL \n"},
        {"ClearLineDisplay default", [](CIOController& io) { return io.ClearLineDisplay(); }, "AL 0\n"},
        {"ClearLineDisplay 3", [](CIOController& io) { return io.ClearLineDisplay("A", 3); }, "AL 3\n"},
        {"WriteLineDisplay Ready", [](CIOController& io) { return io.WriteLineDisplay("A", 1, "Ready"); },
         "AL 1 \"Ready\"\n"},
        {"WriteLineDisplay default", [](CIOController& io) { return io.WriteLineDisplay(); }, "AL 0 \"\"\n"},
        // The text goes unchecked, quotes and all.
        {"WriteLineDisplay quotes",
         [](CIOController& io) { return io.WriteLineDisplay("B", 2, "say \"hi\" to a line longer than twenty"); },
         "BL 2 \"say \"hi\" to a line longer than twenty\"\n"},
        {"Backlight default", [](CIOController& io) { return io.Backlight(); }, "AB 0\n"},
        {"Backlight 255", [](CIOController& io) { return io.Backlight("A", 255); }, "AB 255\n"},
        {"Buzzer default", [](CIOController& io) { return io.Buzzer(); }, "AZ 1\n"},
        {"Buzzer 255", [](CIOController& io) { return io.Buzzer("B", 255); }, "BZ 255\n"},
        {"GetEncoderPosition", [](CIOController& io) { return io.GetEncoderPosition(i32); }, "AE \n"},
        {"SetEncoderPosition default", [](CIOController& io) { return io.SetEncoderPosition(); }, "AE 0\n"},
        {"SetEncoderPosition lowest", [](CIOController& io) { return io.SetEncoderPosition("A", -2147438648); },
         "AE -2147438648\n"},
        {"SetEncoderPosition highest", [](CIOController& io) { return io.SetEncoderPosition("B", 2147483647); },
         "BE 2147483647\n"},
        {"GetEncoderSpeed", [](CIOController& io) { return io.GetEncoderSpeed(i32); }, "AV \n"},
    };
    return cases;
}

}  // namespace

TEST_F(IOFrames, EachMethodWritesItsFrame) {
    // Keys to read, so that the key reads give 0 as well.
    ASSERT_EQ(sim->control("key A 123"), "");
    // Board A holds "123" for GetFirstKey ("1") and the default buffer read ("23"), and board B
    // holds one key for the read of 1 key.
    ASSERT_EQ(sim->control("key B 4"), "");
    for (const auto& c : frameCases()) {
        const Result r = c.call(io());
        ASSERT_TRUE(r.has_value()) << c.what;
        EXPECT_EQ(*r, 0) << c.what;
        // Reading exactly strlen(bytes) bytes compares each frame on its own, so the cases must
        // run in table order.
        EXPECT_EQ(wire(std::strlen(c.bytes)), c.bytes) << c.what;
    }
}

// In export mode every call returns an empty Result, writes nothing and skips argument checks.
TEST_F(IOFrames, ExportModeSendsNothingAndReturnsEmpty) {
    lib->setLibMode(eLibExport);
    for (const auto& c : frameCases()) EXPECT_FALSE(c.call(io()).has_value()) << c.what;
    // Even a bad argument is not looked at.
    EXPECT_FALSE(io().SetOutput("A", -1).has_value());
    EXPECT_FALSE(io().Buzzer("A", 0).has_value());
    // Outputs are left as they were.
    int16_t state = 42;
    std::string info = "kept";
    // Return values are ignored; only the untouched outputs and the silent wire are checked.
    io().GetInput(state);
    io().GetDevInfo(info);
    EXPECT_EQ(state, 42);
    EXPECT_EQ(info, "kept");
    EXPECT_EQ(wire(), "");
}

// Two Kinvora instances hand out the same non-null controller.
TEST_F(IOFrames, IOControllerIsOneSharedObject) {
    Kinvora other;
    EXPECT_EQ(lib->IOController(), other.IOController());
    EXPECT_NE(lib->IOController(), nullptr);
}
