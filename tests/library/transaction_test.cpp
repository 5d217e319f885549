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

using namespace kinvora;
using namespace std::chrono_literals;

namespace {

// Answers "Z" with 1234 and "Q" with its own parameters; else the bare echo.
class AnsweringBoard : public sim::Board {
public:
    AnsweringBoard() : Board("TEST") {}
    std::string handle(char command, const std::string& params, sim::SimTime) override {
        if (command == 'Z') return "1234";
        if (command == 'Q') return params;
        return {};
    }
};

std::unique_ptr<sim::Net> answeringChain() {
    auto net = std::make_unique<sim::Net>(sim::Wiring::RS232);
    net->addBoard(std::make_unique<AnsweringBoard>());
    net->addBoard(std::make_unique<AnsweringBoard>());
    return net;
}

using test::Traffic;
using TestPump = test::CountingPump;

class Transaction : public test::SimTest {
protected:
    void SetUp() override { startNet(answeringChain()); }
};

}  // namespace

TEST(EscapeTraffic, MakesControlCharactersVisible) {
    EXPECT_EQ(link::EscapeTraffic("AV 1000\n"), "AV 1000<LF>");
    EXPECT_EQ(link::EscapeTraffic("\x11\r \n"), "\x11<CR> <LF>");
    EXPECT_EQ(link::EscapeTraffic("\x03"), "<^C>");
    EXPECT_EQ(link::EscapeTraffic("\x1b \n"), "<ESC> <LF>");
    EXPECT_EQ(link::EscapeTraffic(""), "");
}

TEST_F(Transaction, FramesOnTheWire) {
    struct Case { const char* addr; const char* id; const char* params; bool space; const char* bytes; } cases[] = {
        {"A", "V", "1000", true, "AV 1000\n"},
        {"B", "O", "5", false, "BO5\n"},
        {"A", "S", "", true, "AS \n"},
        {"", "\x1b", "", true, "\x1b \n"},
    };
    for (const auto& c : cases) {
        std::string answer = "stale";
        EXPECT_EQ(lib->SendCMDEx(c.addr, c.id, c.params, answer, c.space, false), 0);
        EXPECT_EQ(answer, "");
        EXPECT_EQ(wire(std::strlen(c.bytes)), c.bytes);
    }
}

TEST_F(Transaction, AnswerFollowsTheEcho) {
    Traffic t;
    t.attach(*lib);
    std::string answer;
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
    EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer, true, false), 0);
    EXPECT_EQ(answer, "");
    ASSERT_EQ(t.events.size(), 1u);
    EXPECT_EQ(t.events[0].second, "");
}

TEST_F(Transaction, ClosedPortGivesMinusOneAndTwoEmptyTexts) {
    Traffic t;
    t.attach(*lib);
    lib->setCOMPortOpen(false);
    std::string answer;
    EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer), -1);
    ASSERT_EQ(t.events.size(), 1u);
    EXPECT_EQ(t.events[0], std::make_pair(std::string(), std::string()));
    lib->setCOMPortOpen(true);
    EXPECT_EQ(wire(), "");
}

TEST_F(Transaction, FaultyRepliesGiveTheirCodes) {
    struct Case { const char* fault; int32_t code; const char* answer; } cases[] = {
        {"fault no-lf on", -3, ""},
        {"fault no-echo on", -4, ""},
        // Junk before the echo passes the check, but the blanking then keeps
        // the end of the echo in the answer.
        {"fault junk on", 0, "Z 1234"},
        {"fault delay 1.0", -3, ""},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(sim->control("fault clear"), "");
        ASSERT_EQ(sim->control(c.fault), "");
        std::string answer = "stale";
        EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer, true, true, 0.4f), c.code) << c.fault;
        EXPECT_EQ(answer, c.answer) << c.fault;
    }
    // The line is free again after every failure.
    ASSERT_EQ(sim->control("fault clear"), "");
    std::string answer;
    EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer), 0);
}

TEST_F(Transaction, HangUpMakesThePortReadClosed) {
    ASSERT_EQ(sim->control("fault hangup 1"), "");
    std::string answer;
    EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer), 0);
    EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer), -1);
    EXPECT_FALSE(lib->COMPortOpen());
    EXPECT_NO_THROW(lib->setCOMPortOpen(false));
}

TEST_F(Transaction, NestedCallFindsTheLineBusy) {
    TestPump pump;
    setEventPump(&pump);
    int32_t nested = 99;
    std::string nestedAnswer;
    bool once = true;
    pump.onYield = [&] {
        if (!std::exchange(once, false)) return;
        nested = lib->SendCMDEx("B", "Z", "", nestedAnswer);
    };
    std::string answer;
    const auto start = Clock::now();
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
    Kinvora other;
    second.attach(other);
    std::string answer;
    EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer), 0);
    EXPECT_TRUE(first.events.empty());
    EXPECT_EQ(second.events.size(), 1u);
}

TEST_F(Transaction, PortClosedFromAHandlerDuringTheWait) {
    TestPump pump;
    setEventPump(&pump);
    ASSERT_EQ(sim->control("fault delay 0.5"), "");
    int passes = 0;
    pump.onYield = [&] {
        if (++passes == 3) lib->setCOMPortOpen(false);
    };
    std::string answer;
    EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer), -1);
}

TEST_F(Transaction, HangUpDuringTheAnswerWaitGivesMinusOneAtOnce) {
    for (const bool withPump : {false, true}) {
        startNet(answeringChain());
        TestPump pump;
        if (withPump) setEventPump(&pump);
        // The reply never ends, and the line goes dead soon after it.
        ASSERT_EQ(sim->control("fault no-lf on"), "");
        ASSERT_EQ(sim->control("fault hangup 1"), "");
        std::string answer;
        const auto start = Clock::now();
        EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer, true, true, 10.0f), -1) << withPump;
        EXPECT_LT(Clock::now() - start, 2s) << withPump;
        EXPECT_FALSE(lib->COMPortOpen());
        setEventPump(nullptr);
    }
}

TEST_F(Transaction, OneTextAsParametersAndAnswer) {
    std::string text = "77";
    EXPECT_EQ(lib->SendCMDEx("A", "Q", text, text), 0);
    EXPECT_EQ(wire(6), "AQ 77\n");
    EXPECT_EQ(text, "77");
}

// A handler that switches to export mode during a yield ends the yielding:
// the mode is read on every pass, in the line wait and in the answer wait.
TEST_F(Transaction, ExportModeSetDuringAYieldStopsTheYields) {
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
        link::host().lineFree = !c.lineBusy;
        std::string answer;
        EXPECT_EQ(lib->SendCMDEx("A", "Z", "", answer), c.code) << c.fault;
        EXPECT_EQ(pump.yields, 1) << c.fault;
        EXPECT_EQ(pump.waits, 0) << c.fault;
        setEventPump(nullptr);
    }
    lib->setLibMode(eLibNormal);
}

// Time-outs too long for the clock, or endless, still sleep between passes
// instead of spinning; a closed port ends the wait.
TEST_F(Transaction, EndlessTimeOutsStillSleep) {
    ASSERT_EQ(sim->control("fault no-lf on"), "");
    for (const float timeout : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(), 1e12f,
                                std::numeric_limits<float>::quiet_NaN()}) {
        if (!lib->COMPortOpen()) lib->setCOMPortOpen(true);
        TestPump pump;
        setEventPump(&pump);
        const auto start = Clock::now();
        pump.onYield = [&] {
            if (Clock::now() - start > 300ms && lib->COMPortOpen()) lib->setCOMPortOpen(false);
        };
        std::string answer;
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
        lib.setLibMode(ignored);
        EXPECT_EQ(lib.LibMode(), eLibExport);
    }
    lib.setLibMode(eLibNormal);
    EXPECT_EQ(lib.LibMode(), eLibNormal);
}

TEST(FrontObject, CommandObjectsAreSharedUntilAFrontObjectEnds) {
    Kinvora a;
    auto b = std::make_unique<Kinvora>();
    EXPECT_EQ(a.Stepper(), a.Stepper());
    EXPECT_EQ(a.Stepper(), b->Stepper());
    EXPECT_EQ(a.IOController(), b->IOController());
    auto before = a.Stepper();
    b.reset();
    EXPECT_NE(a.Stepper(), before);
}

TEST(FrontObject, AboutCallsTheRegisteredHandler) {
    Kinvora lib;
    int shown = 0;
    setAboutHandler([&] { ++shown; });
    lib.About();
    setAboutHandler(nullptr);
    EXPECT_EQ(shown, 1);
}

TEST(Wait, ZeroYieldsOnceAndStopEndsALongWait) {
    Kinvora lib;
    TestPump pump;
    setEventPump(&pump);
    lib.WaitEx(0);
    EXPECT_EQ(pump.yields, 1);

    pump.yields = 0;
    pump.onYield = [&] {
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
    lib.setStopWaitEx(true);
    EXPECT_TRUE(lib.StopWaitEx());
    const auto start = Clock::now();
    lib.WaitEx(200);
    EXPECT_GE(Clock::now() - start, 195ms);
    EXPECT_FALSE(lib.StopWaitEx());
}
