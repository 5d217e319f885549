// Output pulses of a simulated RUNA board, watched through GetOutput in real
// time. The margins are generous: these tests catch wrong shapes and wrong
// units, not jitter.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SimFixture.h"
#include "kinvora/CIOController.h"

using namespace kinvora;
using namespace std::chrono_literals;

namespace {

class IOPulses : public test::SimTest {
protected:
    void SetUp() override { startNet(test::chain("RUNA")); }
    CIOController& io() { return *lib->IOController(); }

    // The level of output `channel`, or -1 when the read failed.
    int level(int channel) {
        int16_t state = 0;
        if (io().GetOutput(state) != Result(0)) return -1;
        return (state >> channel) & 1;
    }

    // Samples output `channel` for `span`; counts the high phases seen.
    struct Watch { int highPhases = 0; int last = -1; };
    Watch watch(int channel, Clock::duration span) {
        Watch w;
        const auto end = Clock::now() + span;
        while (Clock::now() < end) {
            const int now = level(channel);
            EXPECT_GE(now, 0);
            if (now == 1 && w.last != 1) ++w.highPhases;
            w.last = now;
            std::this_thread::sleep_for(2ms);
        }
        return w;
    }
};

}  // namespace

TEST_F(IOPulses, SinglePulseLastsT1) {
    const auto start = Clock::now();
    ASSERT_EQ(io().PulseGen("A", 2, 1, 400), Result(0));
    EXPECT_EQ(level(2), 1);
    // The pulse cannot end before 400 ms have passed since the call began.
    while (level(2) == 1 && Clock::now() - start < 3s) std::this_thread::sleep_for(2ms);
    const auto high = Clock::now() - start;
    EXPECT_GE(high, 400ms);
    EXPECT_LT(high, 900ms);
    // And it stays low.
    EXPECT_EQ(watch(2, 300ms).highPhases, 0);
}

TEST_F(IOPulses, InvertedPulseGoesLowThenHigh) {
    ASSERT_EQ(io().SetOutput("A", 255), Result(0));
    ASSERT_EQ(io().PulseGen("A", 4, 0, 300), Result(0));
    EXPECT_EQ(level(4), 0);
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(level(4), 1);
    EXPECT_EQ(level(5), 1);  // its neighbours are untouched
}

TEST_F(IOPulses, SquareWaveKeepsGoingUntilReplaced) {
    ASSERT_EQ(io().SquareWaveGen("A", 0, 1, 100, 100), Result(0));
    // Five periods of 200 ms in one second.
    const auto w = watch(0, 1000ms);
    EXPECT_GE(w.highPhases, 4);
    EXPECT_LE(w.highPhases, 6);
    ASSERT_EQ(io().SetSingleOutput("A", 0, 0), Result(0));
    EXPECT_EQ(watch(0, 300ms).highPhases, 0);
}

TEST_F(IOPulses, PulseTrainStopsAfterItsCount) {
    ASSERT_EQ(io().SquareWavePulseTrainGen("A", 1, 1, 120, 120, 3), Result(0));
    const auto w = watch(1, 1200ms);
    // Three pulses of 120 ms, sampled every few ms: a stalled sampler may
    // miss one, but it can never see a fourth.
    EXPECT_GE(w.highPhases, 2);
    EXPECT_LE(w.highPhases, 3);
    EXPECT_EQ(w.last, 0);
    EXPECT_EQ(watch(1, 300ms).highPhases, 0);
}
