// CStepper over a real pseudo-terminal against the simulated chain
// KRO (A), VAKT (B), RUNA (C), DOMA (D): the exact bytes each method writes,
// and export mode, in which nothing at all is written.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <limits>

#include "SimFixture.h"
#include "kinvora/CStepper.h"

using namespace kinvora;

namespace {

using Call = std::function<Result(CStepper&)>;

// One row of the table: a label for failure messages, the call to make, the exact bytes expected
// on the wire and the expected result. A result of 0 means the frame went out; std::nullopt means
// the method did nothing.
struct FrameCase {
    const char* what;
    Call call;
    const char* bytes;
    Result result;
};

// Inherits lib and wire() from test::SimTest; the only addition is resetting the mode on
// tear-down.
class StepperFrames : public test::SimTest {
protected:
    // The mode is process-wide: leave it as the next test expects it.
    void TearDown() override {
        lib->setLibMode(eLibNormal);
        SimTest::TearDown();
    }
};

}  // namespace

TEST_F(StepperFrames, EachMethodWritesItsFrame) {
    // The cases run in order on one stepper, so each case's bytes must be read off the wire before
    // the next call. Worked jog numbers: 45/30 is 1.5 and gives 2, 75/30 is 2.5 and also gives 2,
    // 105/30 is 3.5 and gives 4, and 7650/30 is 255. The text "7650" is accepted the same as a
    // number.
    const FrameCase cases[] = {
        {"slew B KRO 1000", [](CStepper& s) { return s.SetSlewSpeed("B", eBoard_KRO, 1000); }, "BV 1000\n", 0},
        {"home A VAKT 500 CW", [](CStepper& s) { return s.FindHome("A", eBoard_VAKT_on_A, 500, 1); },
         "AF 500 1\n", 0},
        {"kill", [](CStepper& s) { return s.Kill(); }, "\x1b \n", 0},
        {"go to", [](CStepper& s) { return s.GoToPosition("B", 2000); }, "BR 2000\n", 0},
        {"go to text", [](CStepper& s) { return s.GoToPosition("A", " -1234 "); }, "AR -1234\n", 0},
        {"go to fraction", [](CStepper& s) { return s.GoToPosition("A", 2000.5); }, "AR 2000.5\n", 0},
        {"stop", [](CStepper& s) { return s.AxisStop(); }, "A@ \n", 0},
        {"invert trip", [](CStepper& s) { return s.InvertTrip("A"); }, "AA 64\n", 0},
        // JOG speed in units of 30 pps, halves to the even neighbour.
        {"jog 45", [](CStepper& s) { return s.SetJogSpeed("A", eBoard_KRO, 45); }, "AB 2\n", 0},
        {"jog 75", [](CStepper& s) { return s.SetJogSpeed("A", eBoard_KRO, 75); }, "AB 2\n", 0},
        {"jog 105", [](CStepper& s) { return s.SetJogSpeed("A", eBoard_KRO, 105); }, "AB 4\n", 0},
        {"jog 7650", [](CStepper& s) { return s.SetJogSpeed("A", eBoard_KRO, "7650"); }, "AB 255\n", 0},
        {"jog 0", [](CStepper& s) { return s.SetJogSpeed("A"); }, "AB 0\n", 0},
        {"divisor 255", [](CStepper& s) { return s.SetSpeedDivisor("A", eBoard_KRO, 255); }, "AD 255\n", 0},
        {"hw 1 1 1", [](CStepper& s) { return s.SetHWParameters("A", eBoard_KRO, 1, 1, 1); }, "AE 7\n", 0},
        {"hw 0 1 0", [](CStepper& s) { return s.SetHWParameters("B", eBoard_VAKT_on_B, 0, 1, 0); }, "BE 2\n", 0},
        {"hw 1 0 1", [](CStepper& s) { return s.SetHWParameters("A", eBoard_KRO, 1, 0, 1); }, "AE 5\n", 0},
        {"resolution KRO 1/8", [](CStepper& s) { return s.SetStepResolution("A", eBoard_KRO, e8_Step); },
         "AH 3\n", 0},
        {"resolution GUL-A 1/250", [](CStepper& s) { return s.SetStepResolution("B", eBoard_VAKT_on_A, e250_Step); },
         "BA 13\n", 0},
        {"resolution GUL-A 1/2", [](CStepper& s) { return s.SetStepResolution("B", eBoard_VAKT_on_A, eHalf_Step); },
         "BA 0\n", 0},
        {"resolution GUL-B 1/4",
         [](CStepper& s) { return s.SetStepResolution("B", eBoard_VAKT_on_B, eQuarter_Step); }, "BA 2\n", 0},
        {"start KRO 18", [](CStepper& s) { return s.SetStartSpeed("A", eBoard_KRO, 18); }, "AI 18\n", 0},
        {"start VAKT 51000", [](CStepper& s) { return s.SetStartSpeed("B", eBoard_VAKT_on_A, 51000); },
         "BI 51000\n", 0},
        {"slope 255", [](CStepper& s) { return s.SetRampSlope("A", 255); }, "AK 255\n", 0},
        {"constant -18", [](CStepper& s) { return s.MoveAtConstantSpeed("A", eBoard_KRO, -18); }, "AM -18\n", 0},
        {"constant VAKT 51000", [](CStepper& s) { return s.MoveAtConstantSpeed("B", eBoard_VAKT_on_B, 51000); },
         "BM 51000\n", 0},
        {"constant VAKT -38", [](CStepper& s) { return s.MoveAtConstantSpeed("B", eBoard_VAKT_on_B, -38); },
         "BM -38\n", 0},
        {"origin", [](CStepper& s) { return s.SetOrigin("A", -8388607); }, "AO -8388607\n", 0},
        {"store", [](CStepper& s) { return s.StoreParameters("B"); }, "BS \n", 0},
        {"trip -0", [](CStepper& s) { return s.SetTripPoint("A", 0, true); }, "AT -0\n", 0},
        {"trip 0", [](CStepper& s) { return s.SetTripPoint("A", 0, false); }, "AT 0\n", 0},
        {"trip text 0", [](CStepper& s) { return s.SetTripPoint("A", "0", true); }, "AT -0\n", 0},
        {"trip 5", [](CStepper& s) { return s.SetTripPoint("A", 5, true); }, "AT 5\n", 0},
        {"trip max", [](CStepper& s) { return s.SetTripPoint("A", 8388607); }, "AT 8388607\n", 0},
        {"slew VAKT 38", [](CStepper& s) { return s.SetSlewSpeed("B", eBoard_VAKT_on_A, 38); }, "BV 38\n", 0},
        {"slew KRO 23000", [](CStepper& s) { return s.SetSlewSpeed("A", eBoard_KRO, 23000); }, "AV 23000\n", 0},
        {"wait", [](CStepper& s) { return s.Wait("A", 65535); }, "AW 65535\n", 0},
        {"index +", [](CStepper& s) { return s.IndexPlus("A", 16777215); }, "A+ 16777215\n", 0},
        {"index -", [](CStepper& s) { return s.IndexMinus("A", 0); }, "A- 0\n", 0},
        {"stop again", [](CStepper& s) { return s.Kill(); }, "\x1b \n", 0},
        {"port KRO", [](CStepper& s) { int16_t p; return s.GetPort(p, "A", eBoard_KRO); }, "AA 129\n", 0},
        {"port VAKT", [](CStepper& s) { int16_t p; return s.GetPort(p, "B", eBoard_VAKT_on_A); }, "B] \n", 0},
        {"set port VAKT", [](CStepper& s) { return s.SetPort("B", eBoard_VAKT_on_B, 31, 1); }, "BH 1\n", 0},
        {"set port KRO", [](CStepper& s) { return s.SetPort("A", eBoard_KRO, 3, 28); }, "AA 129\nAA 28\n", 0},
        {"movement", [](CStepper& s) { bool a, b, c; return s.MovementStates(a, b, c, "B"); }, "BA 129\n", 0},
        {"query", [](CStepper& s) { std::string q; return s.QueryParameters(q); }, "AX \n", 0},
        {"position", [](CStepper& s) { Variant v; return s.ReadPosition(v); }, "AZ \n", 0},
        {"switches KRO", [](CStepper& s) { return s.ReadLimitSwitch_for_KRO(); }, "A] \n", 0},
        {"resolution VAKT", [](CStepper& s) { return s.ReadResolution_for_VAKT(nullptr, nullptr, nullptr, nullptr, "B"); },
         "Ba 129\n", 0},
        {"switches VAKT", [](CStepper& s) { return s.ReadLimitSwitch_for_VAKT(nullptr, nullptr, nullptr, nullptr, "B"); },
         "B] \n", 0},
        {"status", [](CStepper& s) { return s.ReadStatus(); }, "A^ \n", 0},
        // KRO-only commands send nothing for a VAKT.
        {"jog VAKT", [](CStepper& s) { return s.SetJogSpeed("B", eBoard_VAKT_on_A, 99999); }, "", std::nullopt},
        {"divisor VAKT", [](CStepper& s) { return s.SetSpeedDivisor("B", eBoard_VAKT_on_B, 0); }, "", std::nullopt},
        {"invert VAKT", [](CStepper& s) { return s.InvertTrip("B", eBoard_VAKT_on_B); }, "", std::nullopt},
    };
    // One stepper serves every case. SetHWParameters packs its three flags into one number, with
    // the middle flag worth 2 and the outer two worth 1 and 4: (1,1,1) is 7 and (1,0,1) is 5.
    // SetTripPoint's flag shows only on zero, as "-0"; 5 with the flag set still goes out as 5.
    auto stepper = lib->Stepper();
    // The frame's command letter can depend on the board: step resolution goes out as H on a KRO
    // and as A on a VAKT. SetPort on a KRO sends two frames, the same read frame that GetPort and
    // MovementStates send and then the write. On a VAKT, SetPort writes at once with H.
    for (const auto& c : cases) {
        // A KRO-only method given a VAKT board returns std::nullopt, as in the last three cases,
        // rather than an error code. GoToPosition trims the text " -1234 " and prints 2000.5 with
        // its fraction.
        EXPECT_EQ(c.call(*stepper), c.result) << c.what;
        // Reading back exactly the expected length keeps the cases aligned: any surplus byte
        // spills into the next case's comparison or into the final empty check.
        EXPECT_EQ(wire(std::strlen(c.bytes)), c.bytes) << c.what;
    }
    // Nothing more went out after the last case.
    EXPECT_EQ(wire(), "");
}

// Every call in this test is expected to return std::nullopt without touching the port or any
// output it was handed.
TEST_F(StepperFrames, ExportModeSendsNothingAndLeavesOutputsAlone) {
    lib->setLibMode(eLibExport);
    // The stepper is fetched only after export mode is set.
    auto s = lib->Stepper();
    // Arguments out of range on purpose: the mode is tested before them.
    const Call calls[] = {
        [](CStepper& s) { return s.Kill(); },
        [](CStepper& s) { return s.AxisStop("A"); },
        [](CStepper& s) { return s.InvertTrip("A", 9); },
        [](CStepper& s) { return s.SetJogSpeed("A", 0, "junk"); },
        [](CStepper& s) { return s.SetSpeedDivisor("A", 0, 0); },
        [](CStepper& s) { return s.SetHWParameters("A", 0, 5, 5, 5); },
        [](CStepper& s) { return s.FindHome("A", 0, 1, 7); },
        [](CStepper& s) { return s.SetStepResolution("A", 0, 99); },
        [](CStepper& s) { return s.SetStartSpeed("A", 0, 0); },
        [](CStepper& s) { return s.SetRampSlope("A", -1); },
        [](CStepper& s) { return s.MoveAtConstantSpeed("A", 0, INT32_MIN); },
        [](CStepper& s) { return s.SetOrigin("A", 1e9); },
        [](CStepper& s) { return s.GoToPosition("A", "x"); },
        [](CStepper& s) { return s.StoreParameters("A"); },
        [](CStepper& s) { return s.SetTripPoint("A", -1e9, true); },
        [](CStepper& s) { return s.SetSlewSpeed("A", 0, 99999); },
        [](CStepper& s) { return s.Wait("A", -1); },
        [](CStepper& s) { return s.IndexPlus("A", -5); },
        [](CStepper& s) { return s.IndexMinus("A", 1e12); },
        [](CStepper& s) { return s.SetPort("A", 0, 99, 99); },
        [](CStepper& s) { return s.ReadLimitSwitch_for_KRO(); },
        [](CStepper& s) { return s.ReadResolution_for_VAKT(); },
        [](CStepper& s) { return s.ReadLimitSwitch_for_VAKT(); },
    };
    // The index in the message names the failing call, since these lambdas carry no labels.
    for (std::size_t i = 0; i < std::size(calls); ++i) EXPECT_EQ(calls[i](*s), std::nullopt) << "call " << i;

    // Each read-back's output is preset to a value it would not produce as a neutral result, so
    // any write, even a reset on failure, would show.
    int16_t port = 7;
    EXPECT_EQ(s->GetPort(port, "A", 9), std::nullopt);
    EXPECT_EQ(port, 7);
    bool moving = true, trip = true, cw = true;
    EXPECT_EQ(s->MovementStates(moving, trip, cw), std::nullopt);
    EXPECT_TRUE(moving && trip && cw);
    bool positioning = true;
    EXPECT_EQ(s->ReadStatus(&positioning), std::nullopt);
    EXPECT_TRUE(positioning);
    // The text and variant outputs are preset to "kept" for the same reason.
    std::string query = "kept";
    EXPECT_EQ(s->QueryParameters(query), std::nullopt);
    EXPECT_EQ(query, "kept");
    Variant position = "kept";
    EXPECT_EQ(s->ReadPosition(position), std::nullopt);
    EXPECT_EQ(position, Variant("kept"));

    // The local helpers: the bit string is empty, the others work as ever.
    EXPECT_EQ(s->GetBinaryString(165), "");
    // GetBit(4, 2) reads bit 2 of 4 (binary 100). SetBit(1, 2) sets bit 2 of 1, giving 5.
    EXPECT_TRUE(s->GetBit(4, 2));
    EXPECT_EQ(s->GetDecValueByStepResolution(e125_Step), 125);
    EXPECT_EQ(s->SetBit(1, 2), 5);

    // Neither the refused methods nor the local helpers may have written a single byte.
    EXPECT_EQ(wire(), "");
}
