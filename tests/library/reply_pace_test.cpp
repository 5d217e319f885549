// The wait for a reply sleeps through the bytes that cannot have arrived yet:
// when to look first, and how often a paced line then wakes the client.
#include <gtest/gtest.h>

#include "ClientLoop.h"
#include "ReplyPace.h"
#include "SimFixture.h"

using namespace kinvora;
using namespace std::chrono;

TEST(ReplyPace, FirstLookIsTheSoonerOfTheLastReplysBytesAtTheRateAndItsTime) {
    const Clock::time_point sent = Clock::now();
    constexpr double kByte9600 = 10.0 / 9600;
    struct Case {
        const char* what;
        std::size_t bytes;
        Clock::duration took;
        double byteSeconds;
        Clock::duration expected;  // after sending
    };
    const Case cases[] = {
        // A chain at 9600 baud: 11 bytes cannot come sooner than 11.46 ms.
        {"paced line", 11, milliseconds(13), kByte9600, duration_cast<Clock::duration>(duration<double>(11 * kByte9600))},
        // A board that once answered slowly does not make later looks late.
        {"slow answer once", 11, milliseconds(400), kByte9600,
         duration_cast<Clock::duration>(duration<double>(11 * kByte9600))},
        // A pseudo-terminal or a remote port faster than its rate says.
        {"fast line", 11, microseconds(80), kByte9600, microseconds(80)},
        {"no rate", 11, milliseconds(13), 0.0, Clock::duration::zero()},
    };
    for (const Case& c : cases) {
        link::ReplyPace pace;
        EXPECT_EQ(pace.firstLook("AZ \n", sent, c.byteSeconds), sent) << c.what << ": not seen yet";
        pace.record("AZ \n", c.bytes, c.took);
        EXPECT_EQ(pace.firstLook("AZ \n", sent, c.byteSeconds) - sent, c.expected) << c.what;
        EXPECT_EQ(pace.firstLook("A] \n", sent, c.byteSeconds), sent) << c.what << ": another frame";
    }
}

TEST(ReplyPace, EverNewFramesDoNotGrowItWithoutBound) {
    link::ReplyPace pace;
    const Clock::time_point sent = Clock::now();
    pace.record("first\n", 8, milliseconds(5));
    for (int i = 0; i < 5000; ++i) pace.record("AT " + std::to_string(i) + "\n", 8, milliseconds(5));
    EXPECT_EQ(pace.firstLook("first\n", sent, 0.001), sent);  // forgotten, so looked for at once
    EXPECT_GT(pace.firstLook("AT 4999\n", sent, 0.001), sent);
}

class PacedReplies : public test::SimTest {
protected:
    void SetUp() override {
        sim::ServerOptions net = test::chain("KRO");
        net.baud = 9600;
        startNet(net);
    }
};

// Once a frame's reply has been seen, the next wait for it wakes the client
// a few times, not once per byte of its echo and answer.
TEST_F(PacedReplies, RepeatedFrameWakesTheClientAFewTimesNotOncePerByte) {
    test::CountingPump pump;
    setEventPump(&pump);
    std::string answer;
    ASSERT_EQ(lib->SendCMDEx("A", "X", "", answer), 0);
    const int firstWaits = pump.waits;
    const std::string firstAnswer = answer;
    constexpr int kRepeats = 8;
    for (int i = 0; i < kRepeats; ++i) {
        pump.waits = 0;
        ASSERT_EQ(lib->SendCMDEx("A", "X", "", answer), 0);
        EXPECT_EQ(answer, firstAnswer);
        // The reply is "AX " and the settings it reports: each byte its own wake-up unpaced.
        EXPECT_LE(pump.waits, 3) << "repeat " << i;
    }
    EXPECT_GE(firstWaits, 8) << "the first reply (\"" << firstAnswer << "\"), not yet paced, is read as it comes";
}
