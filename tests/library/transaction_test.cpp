// SendCMD over a real pseudo-terminal against the simulator: frames, result
// codes, echo extraction, escaping, yielding and the traffic echo.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

#include "Boards.h"
#include "ClientLoop.h"
#include "PortHost.h"
#include "SimFixture.h"
#include "Transaction.h"
#include "kinvora/CIOController.h"
#include "kinvora/CStepper.h"

using namespace kinvora;
using namespace std::chrono_literals;

namespace {

// Answers "Z" with 1234, "Q" with its own parameters, "N" with how many "N"
// it has seen (so a late answer is told from a fresh one) and "F" with 100 KB
// of one letter; else the bare echo.
class AnsweringBoard : public sim::Board {
public:
    // Both boards in the chain are this kind, so A and B give the same answers, each with its own
    // N counter.
    AnsweringBoard() : Board("TEST") {}
    std::string handle(char command, const std::string& params, sim::SimTime) override {
        if (command == 'Z') return "1234";
        if (command == 'Q') return params;
        // Pre-increment means the first N answers 1, so the late-reply test can tell its first
        // answer from its second.
        if (command == 'N') return std::to_string(++counted_);
        // One 100 KB reply, used to flood the line.
        if (command == 'F') return std::string(100 * 1024, 'x');
        return {};
    }

private:
    int counted_ = 0;
};

// Two answering boards on an RS232 net, addressed by the tests as A and B.
std::unique_ptr<sim::Net> answeringChain() {
    auto net = std::make_unique<sim::Net>(sim::Wiring::RS232);
    net->addBoard(std::make_unique<AnsweringBoard>());
    net->addBoard(std::make_unique<AnsweringBoard>());
    return net;
}

using test::secondsSince;
using test::Traffic;
using TestPump = test::CountingPump;

class Transaction : public test::SimTest {
protected:
    void SetUp() override { startNet(answeringChain()); }
};

}  // namespace

TEST(EscapeTraffic, MakesControlCharactersVisible) {
    // Only CR, LF, ESC and Ctrl-C get names; other control bytes, such as 0x11, pass through
    // unchanged.
    EXPECT_EQ(link::EscapeTraffic("AV 1000\n"), "AV 1000<LF>");
    EXPECT_EQ(link::EscapeTraffic("\x11\r \n"), "\x11<CR> <LF>");
    EXPECT_EQ(link::EscapeTraffic("\x03"), "<^C>");
    EXPECT_EQ(link::EscapeTraffic("\x1b \n"), "<ESC> <LF>");
    EXPECT_EQ(link::EscapeTraffic(""), "");
}

TEST_F(Transaction, FramesOnTheWire) {
    // SendCMDEx takes the address, command, parameters and answer, then whether a space separates
    // command and parameters, and whether to wait for the answer.
    struct Case { const char* addr; const char* id; const char* params; bool space; const char* bytes; } cases[] = {
        {"A", "V", "1000", true, "AV 1000\n"},
        {"B", "O", "5", false, "BO5\n"},
        {"A", "S", "", true, "AS \n"},
        {"", "\x1b", "", true, "\x1b \n"},
    };
    for (const auto& c : cases) {
        std::string answer = "stale";
        // Even without waiting, the stale answer must be cleared.
        EXPECT_EQ(lib->SendCMDEx(c.addr, c.id, c.params, answer, c.space, false), 0);
        EXPECT_EQ(answer, "");
        // Empty address and parameters still keep the space, so the ESC frame is three bytes.
        EXPECT_EQ(wire(std::strlen(c.bytes)), c.bytes);
    }
}

TEST_F(Transaction, AnswerFollowsTheEcho) {
    // Traffic records each transaction as a pair of escaped request and answer.
    Traffic t;
    t.attach(*lib);
    std::string answer;
    // The answer is whatever follows the echo of the frame, with the echo itself removed.
    EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer), 0);
    EXPECT_EQ(answer, "1234");
    EXPECT_EQ(lib->SendCMDEx("B", "V", "10", answer), 0);
    EXPECT_EQ(answer, "");  // bare echo
    ASSERT_EQ(t.events.size(), 2u);
    EXPECT_EQ(t.events[0], std::make_pair(std::string("AZ <LF>"), std::string("1234")));
    EXPECT_EQ(t.events[1], std::make_pair(std::string("BV 10<LF>"), std::string("")));
}

TEST_F(Transaction, WithoutWaitTheAnswerIsEmpty) {
    Traffic t;
    t.attach(*lib);
    std::string answer;
    // Without the wait, the board's 1234 is not returned, and the traffic pair carries an empty
    // answer.
    EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer, true, false), 0);
    EXPECT_EQ(answer, "");
    ASSERT_EQ(t.events.size(), 1u);
    EXPECT_EQ(t.events[0].second, "");
}

TEST_F(Transaction, ClosedPortGivesMinusOneAndTwoEmptyTexts) {
    Traffic t;
    t.attach(*lib);
    // A closed port fails before anything is written, yet still reports one traffic event with
    // both texts empty.
    lib->setCOMPortOpen(false);
    std::string answer;
    EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer), -1);
    ASSERT_EQ(t.events.size(), 1u);
    EXPECT_EQ(t.events[0], std::make_pair(std::string(), std::string()));
    lib->setCOMPortOpen(true);
    // After reopening, the line must be empty: the failed call put no byte out.
    EXPECT_EQ(wire(), "");
}

TEST_F(Transaction, FaultyRepliesGiveTheirCodes) {
    // Each fault is paired with the code and answer SendCMDEx gives; the 0.4 s time-out keeps the
    // failing cases short.
    struct Case { const char* fault; int32_t code; const char* answer; } cases[] = {
        {"fault no-lf on", -3, ""},
        {"fault no-echo on", -4, ""},
        // Junk before the echo is no part of the answer.
        {"fault junk on", 0, "1234"},
        {"fault delay 1.0", -3, ""},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(sim->control("fault clear"), "");
        ASSERT_EQ(sim->control(c.fault), "");
        std::string answer = "stale";
        // The last argument is the time-out in seconds, so a 1.0 s delay exceeds 0.4 s and gives
        // -3.
        EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer, true, true, 0.4f), c.code) << c.fault;
        EXPECT_EQ(answer, c.answer) << c.fault;
    }
    // The line is free again after every failure.
    ASSERT_EQ(sim->control("fault clear"), "");
    std::string answer;
    EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer), 0);
}

TEST_F(Transaction, LateReplyIsNeverTheAnswerOfTheNextFrame) {
    Traffic t;
    t.attach(*lib);
    // The board answers 0.1 s after the 3 s time-out; the same frame follows at once.
    ASSERT_EQ(sim->control("fault delay 3.1"), "");
    std::string answer;
    EXPECT_EQ(lib->SendCMDEx("A", "N", "", answer), -3);
    ASSERT_EQ(sim->control("fault clear"), "");
    const auto start = Clock::now();
    // This call first discards the late "AN 1" reply. The board then answers 2, because it has now
    // counted two N frames.
    EXPECT_EQ(lib->SendCMDEx("A", "N", "", answer), 0);
    EXPECT_EQ(answer, "2") << "the late answer to the first frame was taken for the second's";
    // The wait for quiet costs a tenth of the time-out after the late bytes.
    EXPECT_LT(secondsSince(start), 2.0);
    // The counter holds the 5 dropped bytes of "AN 1\n".
    EXPECT_EQ(lib->LateBytesDiscarded(), std::string("AN 1\n").size());
    // The discarded reply is reported as traffic with no request.
    ASSERT_EQ(t.events.size(), 3u);
    EXPECT_EQ(t.events[1], std::make_pair(std::string(), std::string("AN 1<LF>")));
    // The first event is the timed-out frame, the second the discarded bytes with an empty
    // request, and the third the fresh frame with its answer.
    EXPECT_EQ(t.events[2], std::make_pair(std::string("AN <LF>"), std::string("2")));
}

TEST_F(Transaction, QuietLineAfterATimeOutCostsOnlyTheSettleTime) {
    ASSERT_EQ(sim->control("fault no-lf on"), "");
    std::string answer;
    // The fault leaves the reply without its LF, so the call times out after 0.4 s with the bytes
    // already received.
    EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer, true, true, 0.4f), -3);
    // The reply's bytes without their LF came within the wait: nothing more comes.
    ASSERT_EQ(sim->control("fault clear"), "");
    const auto start = Clock::now();
    EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer), 0);
    EXPECT_EQ(answer, "1234");
    // Under 1 s, because no late bytes arrive and only the short settle time is spent.
    EXPECT_LT(secondsSince(start), 1.0);
}

TEST_F(Transaction, OverlongReplyEndsAtOnceAndItsRestIsDiscarded) {
    // 100 KB and no LF: far past any board's answer.
    ASSERT_EQ(sim->control("fault no-lf on"), "");
    std::string answer = "stale";
    const auto start = Clock::now();
    // The time-out is 12 s, yet the call must end within 6 s: the overlong reply is cut off and
    // gives -4.
    EXPECT_EQ(lib->SendCMDEx("A", "F", "", answer, true, true, 12.0f), -4);
    EXPECT_LT(secondsSince(start), 6.0) << "the flood was read to the end of the time-out";
    EXPECT_EQ(answer, "");
    ASSERT_EQ(sim->control("fault clear"), "");
    // The rest of the flood is discarded before this frame, so its answer comes back clean.
    EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer), 0);
    EXPECT_EQ(answer, "1234");
}

TEST_F(Transaction, ControlCharactersInArgumentsAreRefusedAndNothingIsSent) {
    using namespace std::string_literals;
    // The answer is thrown away; only the exception matters here.
    auto send = [&](const std::string& a, const std::string& id, const std::string& p) {
        std::string answer;
        lib->SendCMDEx(a, id, p, answer);
    };
    // Address faults are kErrorBase + 1, command faults + 2 and parameter faults + 3. The source
    // names the public method that was called, and the description names the character.
    struct Case {
        const char* what;
        std::function<void()> call;
        int32_t number;
        const char* source;
        const char* named;
    } cases[] = {
        {"LF in the address", [&] { send("A\n", "Z", ""); }, kErrorBase + 1, "VukKinvora:[SendCMDEx]", "LF"},
        {"CR in the command", [&] { send("A", "\r", ""); }, kErrorBase + 2, "VukKinvora:[SendCMDEx]", "CR"},
        {"NUL in the parameters", [&] { send("A", "Q", "1\0 2"s); }, kErrorBase + 3, "VukKinvora:[SendCMDEx]",
         "NUL"},
        {"Ctrl-C as the address", [&] { send("\x03", "Z", ""); }, kErrorBase + 1, "VukKinvora:[SendCMDEx]",
         "Ctrl-C"},
        // A quote and a LF would end the text and send "AO 777" as a frame of its own.
        {"LF in a display text", [&] { lib->IOController()->WriteLineDisplay("A", 0, "x\"\nAO 777"); },
         kErrorBase + 3, "vukIOCLib.WriteLineDisplay", "LF"},
        {"Ctrl-C as a board address", [&] { lib->Stepper()->GoToPosition("\x03", 5); }, kErrorBase + 1,
         "vukKROLib.GoToPosition", "Ctrl-C"},
        {"CR in a read-back's address", [&] { int16_t v; lib->IOController()->GetInput(v, "A\r"); },
         kErrorBase + 2, "vukIOCLib.GetInput", "CR"},
    };
    for (const auto& c : cases) {
        try {
            // Each call must throw before writing anything; a call that returns is a failure.
            c.call();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.number) << c.what;
            EXPECT_EQ(e.source(), c.source) << c.what;
            EXPECT_NE(e.description().find(c.named), std::string::npos) << c.what << ": " << e.description();
        }
    }
    // None of the refused calls wrote anything to the wire.
    EXPECT_EQ(wire(), "");
    // The library's own control frames still go out.
    EXPECT_EQ(lib->Stepper()->Kill(), 0);
    // Kill's ESC is a control character too, but as the library's own frame it goes out, all 3
    // bytes.
    EXPECT_EQ(wire(3), "\x1b \n");
}

TEST_F(Transaction, HangUpMakesThePortReadClosed) {
    // The simulator hangs up after one reply, so the first call succeeds and the second finds the
    // line dead.
    ASSERT_EQ(sim->control("fault hangup 1"), "");
    std::string answer;
    EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer), 0);
    EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer), -1);
    EXPECT_FALSE(lib->COMPortOpen());
    // Closing a port that already reads closed must not throw.
    EXPECT_NO_THROW(lib->setCOMPortOpen(false));
}

TEST_F(Transaction, NestedCallFindsTheLineBusy) {
    TestPump pump;
    setEventPump(&pump);
    int32_t nested = 99;
    std::string nestedAnswer;
    bool once = true;
    // Only the first yield makes the nested call to B, while A's transaction still holds the line.
    pump.onYield = [&] {
        if (!std::exchange(once, false)) return;
        nested = lib->SendCMDEx("B", "Z", "", nestedAnswer);
    };
    std::string answer;
    const auto start = Clock::now();
    // The outer call takes at least 2.9 s although the board answers at once. The nested call, run
    // inside its yield, spends that time waiting for the line before giving up with -2.
    EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer, true, true, 10.0f), 0);
    EXPECT_EQ(nested, -2);
    EXPECT_EQ(answer, "1234");
    EXPECT_GE(Clock::now() - start, 2900ms);
    // And the line is free for the next one.
    EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer), 0);
}

TEST_F(Transaction, ExportModeNeverYieldsButStillSends) {
    TestPump pump;
    setEventPump(&pump);
    lib->setLibMode(eLibExport);
    std::string answer;
    // Export mode still sends frames and reads answers; it only skips yielding to the event pump
    // and waiting on it.
    EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer), 0);
    EXPECT_EQ(answer, "1234");
    EXPECT_EQ(pump.yields, 0);
    EXPECT_EQ(pump.waits, 0);
    lib->setLibMode(eLibNormal);
    EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer), 0);
    EXPECT_GT(pump.yields, 0);
}

TEST_F(Transaction, OnlyTheNewestFrontObjectHearsTheTraffic) {
    Traffic first, second;
    first.attach(*lib);
    // A second front object takes over the traffic echo from the first.
    Kinvora other;
    second.attach(other);
    std::string answer;
    EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer), 0);
    EXPECT_TRUE(first.events.empty());
    // The call went through lib, yet only the newer object's handler saw it.
    EXPECT_EQ(second.events.size(), 1u);
}

TEST_F(Transaction, PortClosedFromAHandlerDuringTheWait) {
    TestPump pump;
    setEventPump(&pump);
    // The delay keeps the call in its answer wait across several yields.
    ASSERT_EQ(sim->control("fault delay 0.5"), "");
    int passes = 0;
    pump.onYield = [&] {
        // Closing the port on the third pass must end the wait with -1 rather than the time-out's
        // -3.
        if (++passes == 3) lib->setCOMPortOpen(false);
    };
    std::string answer;
    EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer), -1);
}

TEST_F(Transaction, HangUpDuringTheAnswerWaitGivesMinusOneAtOnce) {
    for (const bool withPump : {false, true}) {
        // Each pass starts a fresh net, since the hang-up leaves the port closed.
        startNet(answeringChain());
        TestPump pump;
        if (withPump) setEventPump(&pump);
        // The reply never ends, and the line goes dead soon after it.
        ASSERT_EQ(sim->control("fault no-lf on"), "");
        ASSERT_EQ(sim->control("fault hangup 1"), "");
        std::string answer;
        const auto start = Clock::now();
        EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer, true, true, 10.0f), -1) << withPump;
        // Under 2 s against a 10 s time-out: the hang-up is noticed during the wait, with or
        // without a pump.
        EXPECT_LT(Clock::now() - start, 2s) << withPump;
        EXPECT_FALSE(lib->COMPortOpen());
        setEventPump(nullptr);
    }
}

TEST_F(Transaction, OneTextAsParametersAndAnswer) {
    std::string text = "77";
    // The parameters go out before the answer is written into the same string, and the Q board
    // echoes 77 back.
    EXPECT_EQ(lib->SendCMDEx("A", "Q", text, text), 0);
    EXPECT_EQ(wire(6), "AQ 77\n");
    EXPECT_EQ(text, "77");
}

// A handler that switches to export mode during a yield ends the yielding:
// the mode is read on every pass, in the line wait and in the answer wait.
TEST_F(Transaction, ExportModeSetDuringAYieldStopsTheYields) {
    // With lineBusy the yield happens in the wait for the line, and the export switch ends that
    // wait with -2. Without it, the yield happens in the answer wait, and the reply still arrives.
    struct Case { bool lineBusy; const char* fault; int32_t code; } cases[] = {
        {false, "fault delay 0.3", 0},
        {true, "fault clear", -2},
    };
    for (const auto& c : cases) {
        TestPump pump;
        setEventPump(&pump);
        lib->setLibMode(eLibNormal);
        ASSERT_EQ(sim->control(c.fault), "");
        pump.onYield = [&] { lib->setLibMode(eLibExport); };
        // Marks the line as held by someone else when lineBusy is set.
        link::host().lineFree = !c.lineBusy;
        std::string answer;
        EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer), c.code) << c.fault;
        // Exactly one yield, because the mode is read again before the next pass.
        EXPECT_EQ(pump.yields, 1) << c.fault;
        EXPECT_EQ(pump.waits, 0) << c.fault;
        setEventPump(nullptr);
    }
    // The handler left export mode set, so normal mode is restored for later tests.
    lib->setLibMode(eLibNormal);
}

// Time-outs too long for the clock, or endless, still sleep between passes
// instead of spinning; a closed port ends the wait.
TEST_F(Transaction, EndlessTimeOutsStillSleep) {
    // The reply never ends, so only closing the port ends each call.
    ASSERT_EQ(sim->control("fault no-lf on"), "");
    for (const float timeout : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(), 1e12f,
                                std::numeric_limits<float>::quiet_NaN()}) {
        // Each pass ends with the port closed, so the next one reopens it.
        if (!lib->COMPortOpen()) lib->setCOMPortOpen(true);
        TestPump pump;
        setEventPump(&pump);
        const auto start = Clock::now();
        pump.onYield = [&] {
            // After 300 ms the handler closes the port once. Fewer than 200 yields in that time
            // shows the loop sleeps between passes.
            if (Clock::now() - start > 300ms && lib->COMPortOpen()) lib->setCOMPortOpen(false);
        };
        std::string answer;
        // Infinity, the float maximum, 1e12 s and NaN all wait until the port is closed, then give
        // -1.
        EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer, true, true, timeout), -1) << timeout;
        EXPECT_LT(pump.yields, 200) << timeout;
        setEventPump(nullptr);
    }
}

TEST(FrontObject, InformationAndMode) {
    Kinvora lib;
    EXPECT_EQ(lib.Info_GetVersion(), "1.1");
    EXPECT_EQ(lib.Info_GetLibName(), "VukKinvora");
    EXPECT_EQ(lib.Info_GetUpdateDate(), "26 Jannuary, 2009");
    lib.setLibMode(eLibExport);
    for (int ignored : {2, -1, 100}) {
        // Values other than the two modes are ignored, and the mode stays export.
        lib.setLibMode(ignored);
        EXPECT_EQ(lib.LibMode(), eLibExport);
    }
    lib.setLibMode(eLibNormal);
    EXPECT_EQ(lib.LibMode(), eLibNormal);
}

TEST(FrontObject, CommandObjectsAreSharedUntilAFrontObjectEnds) {
    Kinvora a;
    auto b = std::make_unique<Kinvora>();
    // Command objects are shared by every live front object and come back the same on each call.
    EXPECT_EQ(a.Stepper(), a.Stepper());
    EXPECT_EQ(a.Stepper(), b->Stepper());
    EXPECT_EQ(a.IOController(), b->IOController());
    auto before = a.Stepper();
    b.reset();
    // Once one front object ends, the next call returns a new stepper, even though another front
    // object is still alive.
    EXPECT_NE(a.Stepper(), before);
}

TEST(FrontObject, AboutCallsTheRegisteredHandler) {
    Kinvora lib;
    int shown = 0;
    // The handler is global, so it is cleared again before the check to keep other tests from
    // seeing it.
    setAboutHandler([&] { ++shown; });
    lib.About();
    setAboutHandler(nullptr);
    EXPECT_EQ(shown, 1);
}

TEST(Wait, ZeroYieldsOnceAndStopEndsALongWait) {
    Kinvora lib;
    TestPump pump;
    setEventPump(&pump);
    // A zero-length wait still yields to the pump exactly once.
    lib.WaitEx(0);
    EXPECT_EQ(pump.yields, 1);

    pump.yields = 0;
    pump.onYield = [&] {
        // The stop request arrives on the third yield. The 5 s wait must then end within 2 s and
        // clear the flag.
        if (pump.yields == 3) lib.setStopWaitEx(true);
    };
    const auto start = Clock::now();
    lib.WaitEx(5000);
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_FALSE(lib.StopWaitEx());
    setEventPump(nullptr);
}

TEST(Wait, EndlessLengthsSleepAndNoNumberEndsAtOnce) {
    Kinvora lib;
    // Endless lengths wait until stopped; a NaN length ends after a single yield.
    struct Case { float ms; bool stopped; } cases[] = {
        {std::numeric_limits<float>::infinity(), true},
        {std::numeric_limits<float>::max(), true},
        {1e13f, true},
        {std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const auto& c : cases) {
        TestPump pump;
        setEventPump(&pump);
        const auto start = Clock::now();
        pump.onYield = [&] {
            // Stop is requested only after 300 ms, so fewer than 200 yields shows the loop sleeps
            // between passes.
            if (Clock::now() - start > 300ms) lib.setStopWaitEx(true);
        };
        lib.WaitEx(c.ms);
        EXPECT_LT(pump.yields, 200) << c.ms;
        if (!c.stopped) {
            EXPECT_EQ(pump.yields, 1) << c.ms;
        }
        setEventPump(nullptr);
    }
}

TEST(Wait, RequestBeforeTheWaitIsIgnored) {
    Kinvora lib;
    // A stop set before WaitEx starts is not honoured: the full 200 ms still passes, with 195 ms
    // allowing for timer slack, and the flag reads false afterwards.
    lib.setStopWaitEx(true);
    EXPECT_TRUE(lib.StopWaitEx());
    const auto start = Clock::now();
    lib.WaitEx(200);
    EXPECT_GE(Clock::now() - start, 195ms);
    EXPECT_FALSE(lib.StopWaitEx());
}
