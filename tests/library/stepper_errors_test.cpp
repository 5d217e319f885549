// CStepper's argument errors: number, source and text at the edges of every
// range, raised before anything is written.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "SimFixture.h"
#include "kinvora/CStepper.h"

using namespace kinvora;

namespace {

using Call = std::function<void(CStepper&)>;

// One expected error per call: number, source and description, each compared exactly.
struct ErrorCase {
    Call call;
    int32_t number;
    const char* source;
    const char* description;
};

// Shared by every call whose board type lies outside 0 to 2.
const char* const kBoardType = "The parameter <intBoardType> is out of range, the value must be between 0 and 2.";
// Board type 0 checks speeds against 18 to 23000. Types 1 and 2 use kVaktSpeed, 38 to 51000.
const char* const kKroSpeed = "The parameter <lngSpeed> is out of range, the value must be between 18 and 23000.";
const char* const kVaktSpeed = "The parameter <lngSpeed> is out of range, the value must be between 38 and 51000.";
// Positions span the signed 24-bit range ±(2^23−1) = ±8388607, and distances span 0 to 2^24−1 =
// 16777215.
const char* const kPosition =
    "The parameter <vPosition> is out of range, the value must be between -8388607 and +8388607.";
const char* const kDistance =
    "The parameter <vDistance> is out of range, the value must be between 0 and 16777215.";

// The error number is kErrorBase plus the 1-based position of the bad argument. In InvertTrip("A",
// 3) the board type is second and gives P2, and in GetPort(p, "A", 3) it is third and gives P3.
constexpr int32_t P2 = kErrorBase + 2, P3 = kErrorBase + 3, P4 = kErrorBase + 4, P5 = kErrorBase + 5;

// The fixture provides lib and wire(), which are used below.
class StepperErrors : public test::SimTest {};

}  // namespace

TEST_F(StepperErrors, ArgumentErrorsAtTheBounds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A string is parsed as a number. "fast", "12abc" and "" give 13 "Type mismatch", while
    // "8388607.5", "-0.5" and NaN count as out of range. MoveAtConstantSpeed checks the speed's
    // magnitude, so 0 and −17 fail. INT32_MIN has no positive int32 counterpart and gives 6
    // "Overflow". SetStepResolution's range depends on the board: 0 to 3, 1 to 14, or 0 to 2.
    const ErrorCase cases[] = {
        {[](CStepper& s) { s.InvertTrip("A", 3); }, P2, "vukKROLib.InvertTrip", kBoardType},
        {[](CStepper& s) { s.InvertTrip("A", -1); }, P2, "vukKROLib.InvertTrip", kBoardType},
        {[](CStepper& s) { s.SetJogSpeed("A", 3, 0); }, P2, "vukKROLib.SetJogSpeed", kBoardType},
        {[](CStepper& s) { s.SetJogSpeed("A", 0, 7651); }, P3, "vukKROLib.SetJogSpeed",
         "The parameter <vSpeed> is out of range, the value must be between 0 and 7650."},
        {[](CStepper& s) { s.SetJogSpeed("A", 0, -1); }, P3, "vukKROLib.SetJogSpeed",
         "The parameter <vSpeed> is out of range, the value must be between 0 and 7650."},
        {[](CStepper& s) { s.SetJogSpeed("A", 0, "fast"); }, 13, "vukKROLib.SetJogSpeed", "Type mismatch"},
        {[](CStepper& s) { s.SetSpeedDivisor("A", 3, 1); }, P2, "vukKROLib.SetSpeedDivisor", kBoardType},
        {[](CStepper& s) { s.SetSpeedDivisor("A", 0, 0); }, P3, "vukKROLib.SetSpeedDivisor",
         "The parameter <intFactor> is out of range, the value must be between 1 and 255."},
        {[](CStepper& s) { s.SetSpeedDivisor("A", 0, 256); }, P3, "vukKROLib.SetSpeedDivisor",
         "The parameter <intFactor> is out of range, the value must be between 1 and 255."},
        {[](CStepper& s) { s.SetHWParameters("A", 3, 0, 0, 0); }, P2, "vukKROLib.SetHWParameters", kBoardType},
        {[](CStepper& s) { s.SetHWParameters("A", 0, 2, 0, 0); }, P3, "vukKROLib.SetHWParameters",
         "The parameter <intAutoPowerDown> is out of range, the value must be between 0 and 1."},
        {[](CStepper& s) { s.SetHWParameters("A", 0, 0, -1, 0); }, P4, "vukKROLib.SetHWParameters",
         "The parameter <intEnablePolarity> is out of range, the value must be between 0 and 1."},
        {[](CStepper& s) { s.SetHWParameters("A", 0, 0, 0, 2); }, P5, "vukKROLib.SetHWParameters",
         "The parameter <intLimitSwitchPolarity> is out of range, the value must be between 0 and 1."},
        {[](CStepper& s) { s.FindHome("A", 3, 18, 0); }, P2, "vukKROLib.FindHome", kBoardType},
        {[](CStepper& s) { s.FindHome("A", 0, 17, 0); }, P3, "vukKROLib.FindHome", kKroSpeed},
        {[](CStepper& s) { s.FindHome("A", 0, 23001, 0); }, P3, "vukKROLib.FindHome", kKroSpeed},
        {[](CStepper& s) { s.FindHome("A", 1, 37, 0); }, P3, "vukKROLib.FindHome", kVaktSpeed},
        {[](CStepper& s) { s.FindHome("A", 2, 51001, 0); }, P3, "vukKROLib.FindHome", kVaktSpeed},
        {[](CStepper& s) { s.FindHome("A", 0, 18, 2); }, P4, "vukKROLib.FindHome",
         "The parameter <intDirection> is out of range, the value must be between 0 and 1."},
        {[](CStepper& s) { s.FindHome("A", 0, 18, -1); }, P4, "vukKROLib.FindHome",
         "The parameter <intDirection> is out of range, the value must be between 0 and 1."},
        {[](CStepper& s) { s.SetStartSpeed("A", 3, 18); }, P2, "vukKROLib.SetStartSpeed", kBoardType},
        {[](CStepper& s) { s.SetStartSpeed("A", 0, 17); }, P3, "vukKROLib.SetStartSpeed", kKroSpeed},
        {[](CStepper& s) { s.SetStartSpeed("A", 2, 37); }, P3, "vukKROLib.SetStartSpeed", kVaktSpeed},
        {[](CStepper& s) { s.SetSlewSpeed("A", 0, 23001); }, P3, "vukKROLib.SetSlewSpeed", kKroSpeed},
        {[](CStepper& s) { s.SetSlewSpeed("A", 1, 37); }, P3, "vukKROLib.SetSlewSpeed", kVaktSpeed},
        {[](CStepper& s) { s.SetSlewSpeed("A", 1, 51001); }, P3, "vukKROLib.SetSlewSpeed", kVaktSpeed},
        {[](CStepper& s) { s.SetSlewSpeed("A", -1, 1000); }, P2, "vukKROLib.SetSlewSpeed", kBoardType},
        {[](CStepper& s) { s.MoveAtConstantSpeed("A", 3, 18); }, P2, "vukKROLib.MoveAtConstantSpeed", kBoardType},
        {[](CStepper& s) { s.MoveAtConstantSpeed("A", 0, 0); }, P3, "vukKROLib.MoveAtConstantSpeed",
         "The parameter <lngSpeed> is out of range, the value must be between \u00b118 and \u00b123000."},
        {[](CStepper& s) { s.MoveAtConstantSpeed("A", 0, -17); }, P3, "vukKROLib.MoveAtConstantSpeed",
         "The parameter <lngSpeed> is out of range, the value must be between \u00b118 and \u00b123000."},
        {[](CStepper& s) { s.MoveAtConstantSpeed("A", 0, -23001); }, P3, "vukKROLib.MoveAtConstantSpeed",
         "The parameter <lngSpeed> is out of range, the value must be between \u00b118 and \u00b123000."},
        {[](CStepper& s) { s.MoveAtConstantSpeed("A", 1, -37); }, P3, "vukKROLib.MoveAtConstantSpeed",
         "The parameter <lngSpeed> is out of range, the value must be between \u00b138 and \u00b151000."},
        {[](CStepper& s) { s.MoveAtConstantSpeed("A", 2, 51001); }, P3, "vukKROLib.MoveAtConstantSpeed",
         "The parameter <lngSpeed> is out of range, the value must be between \u00b138 and \u00b151000."},
        {[](CStepper& s) { s.MoveAtConstantSpeed("A", 0, INT32_MIN); }, 6, "vukKROLib.MoveAtConstantSpeed",
         "Overflow"},
        {[](CStepper& s) { s.SetStepResolution("A", 0, 4); }, P3, "vukKROLib.SetStepResolution",
         "The parameter <intResolution> is out of range, the value must be between 0 and 3."},
        {[](CStepper& s) { s.SetStepResolution("A", 0, -1); }, P3, "vukKROLib.SetStepResolution",
         "The parameter <intResolution> is out of range, the value must be between 0 and 3."},
        {[](CStepper& s) { s.SetStepResolution("A", 1, eFull_Step); }, P3, "vukKROLib.SetStepResolution",
         "The parameter <intResolution> is out of range, the value must be between 1 and 14."},
        {[](CStepper& s) { s.SetStepResolution("A", 1, 15); }, P3, "vukKROLib.SetStepResolution",
         "The parameter <intResolution> is out of range, the value must be between 1 and 14."},
        {[](CStepper& s) { s.SetStepResolution("A", 2, e8_Step); }, P3, "vukKROLib.SetStepResolution",
         "The parameter <intResolution> is out of range, the value must be between 0 and 2."},
        {[](CStepper& s) { s.SetStepResolution("A", 3, 0); }, P2, "vukKROLib.SetStepResolution", kBoardType},
        {[](CStepper& s) { s.SetRampSlope("A", -1); }, P2, "vukKROLib.SetRampSlope",
         "The parameter <intSlope> is out of range, the value must be between 0 and 255."},
        {[](CStepper& s) { s.SetRampSlope("A", 256); }, P2, "vukKROLib.SetRampSlope",
         "The parameter <intSlope> is out of range, the value must be between 0 and 255."},
        {[](CStepper& s) { s.SetOrigin("A", 8388608); }, P2, "vukKROLib.SetOrigin", kPosition},
        {[](CStepper& s) { s.GoToPosition("A", -8388608); }, P2, "vukKROLib.GoToPosition", kPosition},
        {[](CStepper& s) { s.GoToPosition("A", "8388607.5"); }, P2, "vukKROLib.GoToPosition", kPosition},
        {[nan](CStepper& s) { s.GoToPosition("A", nan); }, P2, "vukKROLib.GoToPosition", kPosition},
        {[](CStepper& s) { s.GoToPosition("A", "12abc"); }, 13, "vukKROLib.GoToPosition", "Type mismatch"},
        {[](CStepper& s) { s.GoToPosition("A", ""); }, 13, "vukKROLib.GoToPosition", "Type mismatch"},
        {[](CStepper& s) { s.SetTripPoint("A", 8388608, true); }, P2, "vukKROLib.SetTripPoint", kPosition},
        {[](CStepper& s) { s.Wait("A", 65536); }, P2, "vukKROLib.Wait",
         "The parameter <lngTimeMillisec> is out of range, the value must be between 0 and 65535."},
        {[](CStepper& s) { s.Wait("A", -1); }, P2, "vukKROLib.Wait",
         "The parameter <lngTimeMillisec> is out of range, the value must be between 0 and 65535."},
        {[](CStepper& s) { s.IndexPlus("A", 16777216); }, P2, "vukKROLib.IndexPlus", kDistance},
        {[](CStepper& s) { s.IndexMinus("A", -1); }, P2, "vukKROLib.IndexMinus", kDistance},
        {[](CStepper& s) { s.IndexMinus("A", "-0.5"); }, P2, "vukKROLib.IndexMinus", kDistance},
        {[](CStepper& s) { int16_t p; s.GetPort(p, "A", 3); }, P3, "vukKROLib.GetPort", kBoardType},
        {[](CStepper& s) { s.SetPort("A", 3, 0, 0); }, P2, "vukKROLib.SetPort", kBoardType},
        {[](CStepper& s) { s.SetPort("A", 0, 32, 0); }, P3, "vukKROLib.SetPort",
         "The parameter <intMaskPort> is out of range, the value must be between 0 and 31."},
        {[](CStepper& s) { s.SetPort("A", 0, -1, 0); }, P3, "vukKROLib.SetPort",
         "The parameter <intMaskPort> is out of range, the value must be between 0 and 31."},
        {[](CStepper& s) { s.SetPort("A", 0, 0, 32); }, P4, "vukKROLib.SetPort",
         "The parameter <intPortToSet> is out of range, the value must be between 0 and 31."},
        {[](CStepper& s) { s.SetPort("A", 1, 0, 2); }, P4, "vukKROLib.SetPort",
         "The parameter <intPortToSet> is out of range, the value must be between 0 and 1."},
        {[](CStepper& s) { s.SetPort("A", 2, 99, -1); }, P4, "vukKROLib.SetPort",
         "The parameter <intPortToSet> is out of range, the value must be between 0 and 1."},
    };
    // One stepper serves every case, so each error must leave it usable for the next case.
    auto stepper = lib->Stepper();
    for (const auto& c : cases) {
        // The case index comes from the pointer difference and is used only in failure messages.
        const std::size_t i = static_cast<std::size_t>(&c - cases);
        try {
            c.call(*stepper);
            // ADD_FAILURE records the failure and keeps the loop running, which FAIL would not.
            ADD_FAILURE() << "case " << i << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.number) << "case " << i;
            EXPECT_EQ(e.source(), c.source) << "case " << i;
            EXPECT_EQ(e.description(), c.description) << "case " << i;
        }
    }
    // Nothing reached the wire: every check fires before any command is sent.
    EXPECT_EQ(wire(), "");
}

TEST_F(StepperErrors, GetPortLeavesMinusOneOnABadBoardType) {
    // The port starts at 5 so that a changed value shows the out parameter was written.
    int16_t port = 5;
    EXPECT_THROW(lib->Stepper()->GetPort(port, "A", 7), Error);
    // The out parameter is set to -1 even though the call throws.
    EXPECT_EQ(port, -1);
}

TEST_F(StepperErrors, TheFirstFailingArgumentWins) {
    // Board type before speed, speed before direction.
    try {
        // Board type 5, speed 1 and direction 9 are all bad, and the board type's P2 is reported.
        lib->Stepper()->FindHome("A", 5, 1, 9);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), P2);
    }
    try {
        // With the board type fixed, speed 1 is below 18 and wins over direction 9 with P3.
        lib->Stepper()->FindHome("A", 0, 1, 9);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), P3);
    }
    // A bad board type beats the overflow of the speed.
    try {
        // Board type 4 is checked before the speed, so the Overflow error never comes up.
        lib->Stepper()->MoveAtConstantSpeed("A", 4, INT32_MIN);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), P2);
    }
}
