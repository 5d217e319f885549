// Simulated KRO and VAKT boards driven frame by frame on a hand-set clock:
// the parameters they accept or refuse, the words they answer, and motion.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Boards.h"

using namespace kinvora::sim;

namespace {

struct Step {
    char command;
    const char* params;
};

// A board of `model` that has taken `steps` at time 0.
std::unique_ptr<Board> boardAfter(const std::string& model, const std::vector<Step>& steps) {
    auto b = makeStepperBoard(model);
    for (const auto& s : steps) b->handle(s.command, s.params, 0.0);
    return b;
}

int word(Board& b, char command, double t, const std::string& params = "") {
    return std::stoi(b.handle(command, params, t));
}
long long position(Board& b, double t) { return std::stoll(b.handle('Z', "", t)); }

constexpr int kPositioning = 1, kConstantSpeed = 2, kHoming = 8, kRamping = 16;
constexpr int kMoving = 32, kTripExceeded = 64, kClockwise = 128;
constexpr int kEnableLevel = 2, kHomeLevel = 32, kLimitALevel = 64, kLimitBLevel = 128;

}  // namespace

TEST(SimStepper, ParametersAcceptedOrRefused) {
    struct Case {
        const char* model;
        std::vector<Step> steps;
        const char* query;  // answer to "X" afterwards
    } cases[] = {
        {"KRO", {}, "5 400 4819 0"},
        {"VAKT", {}, "5 801 10114 0"},
        // The panel tells the models apart by this slew speed.
        {"KRO", {{'V', "19"}}, "5 400 19 0"},
        {"VAKT", {{'V', "19"}}, "5 801 10114 0"},
        {"KRO", {{'V', "18"}, {'I', "23000"}}, "5 23000 18 0"},
        {"KRO", {{'V', "17"}, {'I', "23001"}}, "5 400 4819 0"},
        {"VAKT", {{'V', "38"}, {'I', "51000"}}, "5 51000 38 0"},
        {"VAKT", {{'V', "37"}, {'I', "51001"}}, "5 801 10114 0"},
        // Missing or unreadable parameters are ignored.
        {"KRO", {{'V', ""}, {'V', "abc"}, {'V', "1.5"}, {'V', "100 2"}, {'I', "+500"}}, "5 400 4819 0"},
        // Acceleration slope below 128; 128 and up set the deceleration.
        {"KRO", {{'K', "20"}, {'K', "135"}}, "20 400 4819 0"},
        {"KRO", {{'K', "256"}}, "5 400 4819 0"},
        // Trip point: 0 is off, "-0" is at 0; out of range is refused.
        {"KRO", {{'T', "-1500"}}, "5 400 4819 -1500"},
        {"VAKT", {{'T', "500"}, {'T', "0"}}, "5 801 10114 0"},
        {"VAKT", {{'T', "500"}, {'T', "8388608"}}, "5 801 10114 500"},
    };
    for (const auto& c : cases) {
        auto b = boardAfter(c.model, c.steps);
        EXPECT_EQ(b->handle('X', "", 0.0), c.query) << c.model << " case " << (&c - cases);
    }
}

TEST(SimStepper, UnknownCommandsGetTheBareEcho) {
    for (const char* model : {"KRO", "VAKT"}) {
        auto b = makeStepperBoard(model);
        EXPECT_EQ(b->handle('Q', "1", 0.0), "") << model;
        EXPECT_EQ(b->handle('M', "", 0.0), "") << model;  // identification of I/O boards
        EXPECT_EQ(b->handle('A', "200", 0.0), "") << model;
        EXPECT_EQ(b->handle('Z', "", 0.0), "0") << model;
    }
    // The VAKT reads its resolution with "a"; the KRO knows no such command.
    EXPECT_EQ(makeStepperBoard("KRO")->handle('a', "129", 0.0), "");
}

TEST(SimStepper, PortsAndResolutionShowInTheirWords) {
    auto kro = boardAfter("KRO", {{'A', "5"}, {'H', "3"}});
    EXPECT_EQ(word(*kro, 'A', 0, "129") & 31, 5);
    EXPECT_EQ(word(*kro, ']', 0) & 0b1001, 0b1001);  // half-step and quarter-step levels
    kro->handle('A', "32", 0.0);                      // not a port value
    EXPECT_EQ(word(*kro, 'A', 0, "129") & 31, 5);

    auto vakt = boardAfter("VAKT", {{'H', "1"}, {'A', "13"}});
    EXPECT_EQ(word(*vakt, ']', 0) & 1, 1);
    EXPECT_EQ(word(*vakt, 'a', 0, "129"), 13);
    EXPECT_EQ(word(*vakt, 'A', 0, "129") & 31, 0);  // no port bits in the movement word
    vakt->handle('A', "14", 0.0);
    vakt->handle('H', "2", 0.0);
    EXPECT_EQ(word(*vakt, 'a', 0, "129"), 13);
    EXPECT_EQ(word(*vakt, ']', 0) & 1, 1);
}

TEST(SimStepper, PositioningRampsUpCruisesAndStopsOnTarget) {
    auto b = makeStepperBoard("KRO");
    EXPECT_EQ(b->handle('R', "2000", 0.0), "");
    EXPECT_EQ(word(*b, '^', 0.05), kPositioning | kRamping);
    EXPECT_EQ(word(*b, 'A', 0.05, "129"), kMoving | kClockwise);
    long long last = 0;
    for (double t = 0.1; t < 0.7; t += 0.1) {
        const long long p = position(*b, t);
        EXPECT_GT(p, last) << t;
        EXPECT_LT(p, 2000) << t;
        last = p;
    }
    EXPECT_EQ(position(*b, 3.0), 2000);
    EXPECT_EQ(word(*b, '^', 3.0), 0);
    // Standing, the word keeps the direction of the last motion.
    EXPECT_EQ(word(*b, 'A', 3.0, "129"), kClockwise);

    // Index moves are relative to where the motor stands.
    b->handle('-', "2500", 3.0);
    EXPECT_EQ(word(*b, 'A', 3.1, "129"), kMoving);
    EXPECT_EQ(position(*b, 6.0), -500);
    b->handle('+', "16777215", 6.0);  // would leave the position range: refused
    EXPECT_EQ(word(*b, '^', 6.1), 0);
}

TEST(SimStepper, ConstantSpeedRunsUntilStopped) {
    auto b = boardAfter("VAKT", {{'I', "100"}, {'K', "0"}, {'K', "128"}});  // 2000 pps² both ways
    b->handle('M', "-1000", 0.0);
    EXPECT_EQ(word(*b, '^', 0.1), kConstantSpeed | kRamping);
    EXPECT_EQ(word(*b, '^', 1.0), kConstantSpeed);
    const long long p1 = position(*b, 1.0), p2 = position(*b, 2.0);
    EXPECT_NEAR(static_cast<double>(p1 - p2), 1000, 5);
    b->handle('@', "", 2.0);
    EXPECT_EQ(word(*b, '^', 2.1), kRamping);
    EXPECT_EQ(word(*b, 'A', 2.1, "129"), kMoving);
    EXPECT_EQ(word(*b, '^', 3.0), 0);
    EXPECT_EQ(word(*b, 'A', 3.0, "129"), 0);
    // Stopping takes (1000² - 100²) / (2 × 2000) steps.
    EXPECT_NEAR(static_cast<double>(p2 - position(*b, 3.0)), 247, 5);
}

TEST(SimStepper, KroDivisorSlowsTheMotor) {
    auto b = boardAfter("KRO", {{'D', "4"}});
    b->handle('M', "2000", 0.0);
    const long long p1 = position(*b, 1.0), p2 = position(*b, 2.0);
    EXPECT_NEAR(static_cast<double>(p2 - p1), 500, 5);
    // The query still reports the speeds as set.
    EXPECT_EQ(b->handle('X', "", 2.0), "5 400 4819 0");
}

TEST(SimStepper, ManualMoveIsTheVaktsOnly) {
    auto vakt = makeStepperBoard("VAKT");
    vakt->handle('m', "-800", 0.0);
    EXPECT_EQ(word(*vakt, '^', 0.5) & kConstantSpeed, kConstantSpeed);
    EXPECT_LT(position(*vakt, 0.5), 0);
    auto kro = makeStepperBoard("KRO");
    kro->handle('m', "800", 0.0);
    EXPECT_EQ(word(*kro, 'A', 0.5, "129"), 0);
}

TEST(SimStepper, FindHomeStopsOnTheSwitchAndZeroesTheCounter) {
    auto b = boardAfter("KRO", {{'O', "3000"}});
    ASSERT_TRUE(b->control({"place", "700"}, 0.0));
    EXPECT_EQ(position(*b, 0.0), 3700);
    b->handle('F', "1000 0", 0.0);
    EXPECT_EQ(word(*b, '^', 0.05) & kHoming, kHoming);
    EXPECT_EQ(word(*b, '^', 3.0), 0);
    EXPECT_EQ(position(*b, 3.0), 0);
    // Switch levels at rest with the default active-low polarity: actuated reads 0.
    EXPECT_EQ(word(*b, ']', 3.0) & (kHomeLevel | kLimitALevel | kLimitBLevel), kLimitALevel | kLimitBLevel);
    // Malformed homing frames are ignored.
    for (const char* bad : {"1000", "1000 2", "17 1", "1000 1 5", ""}) {
        b->handle('F', bad, 3.0);
        EXPECT_EQ(word(*b, '^', 3.0), 0) << bad;
    }
}

TEST(SimStepper, LimitSwitchesStopTheMotorAndShowTheirLevel) {
    auto b = boardAfter("VAKT", {{'E', "4"}});  // switches active high
    ASSERT_TRUE(b->control({"limits", "-1000", "1000"}, 0.0));
    EXPECT_FALSE(b->control({"limits", "5", "1000"}, 0.0));
    ASSERT_TRUE(b->control({"place", "500"}, 0.0));
    b->handle('F', "5000 1", 0.0);  // homing away from the switch runs into limit B
    EXPECT_EQ(word(*b, '^', 3.0), 0);
    EXPECT_EQ(position(*b, 3.0), 1000);
    EXPECT_EQ(word(*b, ']', 3.0) & (kHomeLevel | kLimitALevel | kLimitBLevel), kLimitBLevel);
    b->handle('R', "5000", 3.0);  // further into the limit: no motion
    EXPECT_EQ(position(*b, 4.0), 1000);
    b->handle('R', "-5000", 4.0);
    EXPECT_EQ(position(*b, 8.0), -1000);
    EXPECT_EQ(word(*b, ']', 8.0) & (kLimitALevel | kLimitBLevel), kLimitALevel);
}

TEST(SimStepper, TripPointExceededAndInverted) {
    auto b = boardAfter("KRO", {{'T', "100"}});
    EXPECT_EQ(word(*b, 'A', 0, "129") & kTripExceeded, 0);
    b->handle('R', "200", 0.0);
    EXPECT_EQ(word(*b, 'A', 2.0, "129") & kTripExceeded, kTripExceeded);
    b->handle('A', "64", 2.0);
    EXPECT_EQ(word(*b, 'A', 2.0, "129") & kTripExceeded, 0);
    b->handle('T', "0", 2.0);
    b->handle('A', "64", 2.0);
    EXPECT_EQ(word(*b, 'A', 2.0, "129") & kTripExceeded, 0);
}

TEST(SimStepper, EnableOutputFollowsPowerDownAndPolarity) {
    struct Case {
        const char* hardware;
        bool moving;
        int level;
    } cases[] = {
        {"0", false, kEnableLevel},  // powered down, active low: high
        {"0", true, 0},
        {"1", false, 0},  // no power-down: enabled, active low
        {"3", false, kEnableLevel},
        {"2", false, 0},
    };
    for (const auto& c : cases) {
        auto b = boardAfter("KRO", {{'E', c.hardware}});
        if (c.moving) b->handle('M', "1000", 0.0);
        EXPECT_EQ(word(*b, ']', 0.1) & kEnableLevel, c.level) << c.hardware << " " << c.moving;
    }
}

TEST(SimStepper, KillStopsAtOnceAndResetRestoresStoredParameters) {
    auto b = makeStepperBoard("KRO");
    b->handle('M', "5000", 0.0);
    b->kill(0.5);
    const long long p = position(*b, 0.5);
    EXPECT_EQ(word(*b, 'A', 0.6, "129") & kMoving, 0);
    EXPECT_EQ(position(*b, 1.0), p);

    b->handle('V', "3000", 1.0);
    b->handle('S', "", 1.0);
    b->handle('V', "2000", 1.0);
    b->handle('A', "7", 1.0);
    b->reset(1.0);
    EXPECT_EQ(b->handle('X', "", 1.0), "5 400 3000 0");
    EXPECT_EQ(position(*b, 1.0), 0);
    EXPECT_EQ(word(*b, 'A', 1.0, "129") & 31, 0);
}
