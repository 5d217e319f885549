// The wait for a reply sleeps through the bytes that cannot have arrived yet:
// when to look first, and how often a paced line then wakes the client.
#include <gtest/gtest.h>

#include "ClientLoop.h"
#include "ReplyPace.h"
#include "SimFixture.h"

using namespace kinvora;
using namespace std::chrono;

namespace {

constexpr double kByte9600 = 10.0 / 9600;

Clock::duration byteTimes(double bytes) {
    return duration_cast<Clock::duration>(duration<double>(bytes * kByte9600));
}

}  // namespace

TEST(ReplyPace, FirstLookIsWhenTheLastReplyCameButNeverLongAfterItsBytesAtTheRate) {
    const Clock::time_point sent = Clock::now();
    struct Case {
        const char* what;
        Clock::duration took;  // the last reply, 11 bytes, came this long after its frame
        double byteSeconds;
        Clock::duration expected;  // after sending
    };
    const Case cases[] = {
        // A chain at 9600 baud: the reply came a byte time after its 11 bytes.
        {"paced line", byteTimes(12), kByte9600, byteTimes(12)},
        // A multi-drop net: the whole frame, then the reply.
        {"multi-drop net", byteTimes(15), kByte9600, byteTimes(15)},
        // A board that once answered slowly does not make the next looks
        // late: at most the frame's 4 bytes and 2 more after the reply's 11.
        {"slow answer once", milliseconds(400), kByte9600, byteTimes(17)},
        // A pseudo-terminal or a socket, faster than its rate says: the
        // reply is in before a sleep could end, so no sleep.
        {"fast line", microseconds(80), kByte9600, Clock::duration::zero()},
        {"no rate", milliseconds(13), 0.0, Clock::duration::zero()},
    };
    for (const Case& c : cases) {
        link::ReplyPace pace;
        EXPECT_EQ(pace.firstLook("AZ \n", sent, c.byteSeconds), sent) << c.what << ": not seen yet";
        pace.record("AZ \n", 11, c.took, true);
        EXPECT_EQ(pace.firstLook("AZ \n", sent, c.byteSeconds) - sent, c.expected) << c.what;
        EXPECT_EQ(pace.firstLook("A] \n", sent, c.byteSeconds), sent) << c.what << ": another frame";
    }
}

TEST(ReplyPace, AReplyAlreadyWaitingDoesNotMoveTheLookAndEveryEighthLookMeasuresAgain) {
    const Clock::time_point sent = Clock::now();
    link::ReplyPace pace;
    pace.record("AZ \n", 11, byteTimes(12), true);
    // Found whole at each look: what the clock said then is when it was looked
    // for, not when it came, so taking it would move each look a little later.
    for (int look = 1; look < 8; ++look) {
        ASSERT_EQ(pace.firstLook("AZ \n", sent, kByte9600) - sent, byteTimes(12)) << look;
        pace.record("AZ \n", 11, byteTimes(12) + microseconds(90), false);
    }
    // The eighth looks as soon as the bytes can be in, so the port's wake-up
    // tells when the reply really comes; the soonest it was seen is kept.
    EXPECT_EQ(pace.firstLook("AZ \n", sent, kByte9600) - sent, byteTimes(11));
    pace.record("AZ \n", 11, byteTimes(12) + microseconds(150), true);
    EXPECT_EQ(pace.firstLook("AZ \n", sent, kByte9600) - sent, byteTimes(12));
    for (int look = 2; look < 8; ++look) pace.firstLook("AZ \n", sent, kByte9600);
    EXPECT_EQ(pace.firstLook("AZ \n", sent, kByte9600) - sent, byteTimes(11));
    pace.record("AZ \n", 10, byteTimes(11), true);  // one digit less: sooner
    EXPECT_EQ(pace.firstLook("AZ \n", sent, kByte9600) - sent, byteTimes(11));
}

TEST(ReplyPace, EverNewFramesDoNotGrowItWithoutBound) {
    link::ReplyPace pace;
    const Clock::time_point sent = Clock::now();
    pace.record("first\n", 8, milliseconds(9), true);
    for (int i = 0; i < 5000; ++i) pace.record("AT " + std::to_string(i) + "\n", 8, milliseconds(9), true);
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
    // Every eighth look measures again, early, and a loaded machine may wake
    // late: counted over all the repeats, with room to spare.
    constexpr int kRepeats = 16;
    pump.waits = 0;
    for (int i = 0; i < kRepeats; ++i) {
        ASSERT_EQ(lib->SendCMDEx("A", "X", "", answer), 0);
        EXPECT_EQ(answer, firstAnswer);
    }
    // The reply is "AX " and the settings it reports: each byte its own wake-up unpaced.
    EXPECT_GE(firstWaits, 8) << "the first reply (\"" << firstAnswer << "\"), not yet paced, is read as it comes";
    EXPECT_LE(pump.waits, 3 * kRepeats) << "against about " << firstWaits * kRepeats << " byte by byte";
}
