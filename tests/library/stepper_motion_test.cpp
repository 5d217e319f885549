// CStepper against the simulated KRO (A) and VAKT (B): motion seen through
// the read-backs while it happens, and the boards' own range checks.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "SimFixture.h"
#include "kinvora/CStepper.h"

using namespace kinvora;
using namespace std::chrono_literals;

namespace {

// Holds the decoded ReadStatus flags; idle means none of the four activities is reported.
struct Status {
    bool positioning = false, constantSpeed = false, findingHome = false, ramping = false;
    bool idle() const { return !positioning && !constantSpeed && !findingHome && !ramping; }
};

class StepperMotion : public test::SimTest {
protected:
    // Replaces the base set-up with a chain of one KRO at A and one VAKT at B.
    void SetUp() override { startNet(test::chain("KRO,VAKT")); }

    // Each helper records a failed read-back as a test failure but still returns its neutral
    // value, so a poll built on it keeps running until its deadline.
    Status status(const std::string& address) {
        Status s;
        EXPECT_EQ(stepper->ReadStatus(&s.positioning, &s.constantSpeed, &s.findingHome, &s.ramping, address), 0);
        return s;
    }
    long position(const std::string& address) {
        Variant v;
        EXPECT_EQ(stepper->ReadPosition(v, address), 0);
        // ReadPosition hands back the board's text; toNumber parses it and the cast drops any
        // fraction.
        return static_cast<long>(v.toNumber());
    }
    bool moving(const std::string& address) {
        bool m = false, trip = false, cw = false;
        EXPECT_EQ(stepper->MovementStates(m, trip, cw, address), 0);
        return m;
    }
    // Polls until `done` holds; false after `limit`.
    bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
        // Uses steady_clock, so a change of the system time cannot stretch or cut the poll.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            std::this_thread::sleep_for(10ms);
        }
        // One last check after the deadline, so a condition met during the final sleep still
        // counts.
        return done();
    }

    // Set at the start of each test from lib->Stepper(). The helpers above dereference it, so they
    // must not run before that.
    std::shared_ptr<CStepper> stepper;
};

}  // namespace

TEST_F(StepperMotion, GoToPositionShowsPositioningUntilTheTargetIsReached) {
    stepper = lib->Stepper();
    // About a second of motion: long enough to be seen on a busy machine.
    ASSERT_EQ(stepper->GoToPosition("A", 3000), 0);
    // Read straight after the command; the move to 3000 lasts long enough for positioning to still
    // be reported.
    const Status during = status("A");
    EXPECT_TRUE(during.positioning);
    EXPECT_FALSE(during.constantSpeed || during.findingHome);
    bool m = false, trip = true, cw = false;
    EXPECT_EQ(stepper->MovementStates(m, trip, cw, "A"), 0);
    // The axis moves from 0 towards +3000, so the direction flag reads clockwise.
    EXPECT_TRUE(m && cw);
    EXPECT_FALSE(trip);

    // Both conditions must hold on the same pass: the counter at 3000 and all four status flags
    // clear.
    EXPECT_TRUE(eventually([&] { return position("A") == 3000 && status("A").idle(); }));
    EXPECT_FALSE(moving("A"));
    // The movement word keeps the last direction; the other board never moved.
    EXPECT_EQ(position("B"), 0);
}

TEST_F(StepperMotion, ConstantSpeedRunsUntilAxisStop) {
    stepper = lib->Stepper();
    // A negative constant speed runs the axis counter-clockwise, so the position falls and cw
    // reads false below.
    ASSERT_EQ(stepper->MoveAtConstantSpeed("B", eBoard_VAKT_on_A, -5000), 0);
    EXPECT_TRUE(status("B").constantSpeed);
    EXPECT_TRUE(eventually([&] { return position("B") < -500; }));
    bool m = false, trip = false, cw = true;
    EXPECT_EQ(stepper->MovementStates(m, trip, cw, "B"), 0);
    EXPECT_TRUE(m);
    EXPECT_FALSE(cw);
    // AxisStop clears the constant-speed flag at once, but the axis may still be moving, hence the
    // poll on the movement bit.
    ASSERT_EQ(stepper->AxisStop("B"), 0);
    EXPECT_FALSE(status("B").constantSpeed);
    EXPECT_TRUE(eventually([&] { return !moving("B"); }));
    // Taken after the movement bit clears; the same value 50 ms later shows the counter has really
    // stopped.
    const long stopped = position("B");
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(position("B"), stopped);
}

TEST_F(StepperMotion, KillStopsEveryBoardAtOnce) {
    stepper = lib->Stepper();
    ASSERT_EQ(stepper->MoveAtConstantSpeed("A", eBoard_KRO, 3000), 0);
    ASSERT_EQ(stepper->MoveAtConstantSpeed("B", eBoard_VAKT_on_B, 3000), 0);
    EXPECT_TRUE(moving("A") && moving("B"));
    // Unlike AxisStop, Kill is checked without polling: both boards must report stillness on the
    // first read after it.
    ASSERT_EQ(stepper->Kill(), 0);
    EXPECT_FALSE(moving("A"));
    EXPECT_FALSE(moving("B"));
    EXPECT_TRUE(status("A").idle());
}

TEST_F(StepperMotion, FindHomeEndsOnTheSwitchWithTheCounterAtZero) {
    stepper = lib->Stepper();
    // The simulator's control channel places the A carriage at 5000; an empty reply means the
    // command was accepted.
    ASSERT_EQ(sim->control("place A 5000"), "");
    // The origin is shifted before homing. The final position of 0 shows that homing itself sets
    // the counter to zero, whatever origin was set before.
    ASSERT_EQ(stepper->SetOrigin("A", 100), 0);
    ASSERT_EQ(stepper->FindHome("A", eBoard_KRO, 8000, 0), 0);
    EXPECT_TRUE(status("A").findingHome);
    EXPECT_TRUE(eventually([&] { return status("A").idle(); }));
    EXPECT_EQ(position("A"), 0);
    bool home = true, limitA = false, limitB = false;
    // Passing nullptr skips an output; only the home and limit switch outputs are read here.
    EXPECT_EQ(stepper->ReadLimitSwitch_for_KRO(nullptr, nullptr, nullptr, &home, &limitA, &limitB, "A"), 0);
    // Active-low switches: the actuated home switch reads low, the free limits high.
    EXPECT_FALSE(home);
    EXPECT_TRUE(limitA && limitB);
}

TEST_F(StepperMotion, SettingsShowInTheReadBacks) {
    stepper = lib->Stepper();
    ASSERT_EQ(stepper->SetStepResolution("A", eBoard_KRO, eQuarter_Step), 0);
    ASSERT_EQ(stepper->SetStepResolution("B", eBoard_VAKT_on_A, e16_Step), 0);
    ASSERT_EQ(stepper->SetPort("A", eBoard_KRO, 0, 19), 0);
    ASSERT_EQ(stepper->SetPort("B", eBoard_VAKT_on_A, 0, 1), 0);
    ASSERT_EQ(stepper->SetTripPoint("B", -250, true), 0);
    ASSERT_EQ(stepper->SetRampSlope("B", 12), 0);
    ASSERT_EQ(stepper->SetStartSpeed("B", eBoard_VAKT_on_A, 500), 0);

    bool half = true, quarter = false;
    EXPECT_EQ(stepper->ReadLimitSwitch_for_KRO(&half, nullptr, &quarter, nullptr, nullptr, nullptr, "A"), 0);
    EXPECT_FALSE(half);
    EXPECT_TRUE(quarter);
    bool r0 = false, r1 = false, r2 = false, r3 = false;
    EXPECT_EQ(stepper->ReadResolution_for_VAKT(&r0, &r1, &r2, &r3, "B"), 0);
    EXPECT_EQ((r0 ? 1 : 0) + (r1 ? 2 : 0) + (r2 ? 4 : 0) + (r3 ? 8 : 0), 3);  // the list index of 1/16
    int16_t port = 0;
    EXPECT_EQ(stepper->GetPort(port, "A", eBoard_KRO), 0);
    EXPECT_EQ(port, 19);
    EXPECT_EQ(stepper->GetPort(port, "B", eBoard_VAKT_on_A), 0);
    EXPECT_EQ(port, 1);
    std::string query;
    EXPECT_EQ(stepper->QueryParameters(query, "B"), 0);
    // The query fields follow the settings just made: ramp slope 12, start speed 500 and trip
    // point -250. The third field, the slew speed, is left at the VAKT's default, as the next test
    // shows.
    EXPECT_EQ(query, "12 500 10114 -250");
    bool m = true, trip = false, cw = true;
    EXPECT_EQ(stepper->MovementStates(m, trip, cw, "B"), 0);
    EXPECT_TRUE(trip);  // position 0 is beyond -250
}

TEST_F(StepperMotion, EachBoardRefusesSpeedsOutsideItsOwnRange) {
    // The panel's identification: slew 19, then read it back.
    std::string answer, query;
    // Raw V frames go to each board. Both calls return 0 because the transaction succeeds whether
    // or not the board takes the value.
    EXPECT_EQ(lib->SendCMDEx("A", "V", "19", answer), 0);
    EXPECT_EQ(lib->SendCMDEx("B", "V", "19", answer), 0);
    stepper = lib->Stepper();
    EXPECT_EQ(stepper->QueryParameters(query, "A"), 0);
    // The KRO took 19 as its slew speed, while the VAKT kept 10114, so 19 lies outside the VAKT's
    // range.
    EXPECT_EQ(query, "5 400 19 0");
    EXPECT_EQ(stepper->QueryParameters(query, "B"), 0);
    EXPECT_EQ(query, "5 801 10114 0");
    // A KRO speed the library lets through to a VAKT is still refused there.
    EXPECT_EQ(stepper->SetSlewSpeed("B", eBoard_KRO, 20), 0);
    EXPECT_EQ(stepper->QueryParameters(query, "B"), 0);
    EXPECT_EQ(query, "5 801 10114 0");
}
