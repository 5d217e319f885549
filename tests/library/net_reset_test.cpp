// Resets over a real pseudo-terminal against the simulator: address
// assignment along an RS232 chain, the RS485 broadcast reset, their traffic
// echo, refused start characters, closed port, busy line, and the stop request
// that ends the wait for the chain's returned address.
#include <gtest/gtest.h>

#include "LibState.h"
#include "PortHost.h"
#include "SimFixture.h"
#include "ClientLoop.h"
#include "RawPeer.h"

using namespace kinvora;
using namespace kinvora::test;

namespace {

class NetReset : public SimTest {
protected:
    // The addresses the simulated boards hold, in chain order.
    std::string boardAddresses() {
        return sim->withNet([](sim::Net& net) {
            std::string s;
            for (const auto& b : net.boards()) s += b->address();
            return s;
        });
    }
};

}  // namespace

TEST_F(NetReset, ChainTakesAddressesFromTheStartCharacter) {
    struct Case { const char* boards; const char* first; const char* last; const char* held; } cases[] = {
        {"KRO", "A", "B", "A"},
        {"KRO,VAKT,RUNA", "A", "D", "ABC"},
        {"KRO", "a", "b", "a"},
        {"KRO,VAKT,RUNA", "a", "d", "abc"},
    };
    for (const auto& c : cases) {
        startNet(chain(c.boards));
        Traffic t;
        t.attach(*lib);
        std::string last = "stale";
        const auto start = Clock::now();
        EXPECT_EQ(lib->RS232_ResetBoards(last, c.first), 0) << c.boards << " from " << c.first;
        EXPECT_GE(secondsSince(start), 0.95) << "the boards get a second to reset";
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(boardAddresses(), c.held);
        EXPECT_EQ(wire(3), std::string("\x03\n") + c.first);
        ASSERT_EQ(t.events.size(), 2u);
        EXPECT_EQ(t.events[0], Event("<^C>", ""));
        EXPECT_EQ(t.events[1], Event(std::string("<LF>") + c.first, std::string("<LF>") + c.last));
        // The line is free, and the boards answer at their new addresses.
        std::string answer;
        EXPECT_EQ(lib->SendCMDEx(std::string(1, c.held[0]), "Z", "", answer), 0);
        EXPECT_EQ(answer, "0");
    }
}

TEST_F(NetReset, OneTextAsStartAndReturnedAddress) {
    startNet(chain("KRO,VAKT,RUNA"));
    lib->setStopWaitEx(true);  // skips the reset's one-second pause
    // Should the start character be lost, the chain never answers: give up soon.
    CountingPump pump;
    setEventPump(&pump);
    const auto start = Clock::now();
    pump.onYield = [&] {
        if (secondsSince(start) > 3) lib->RS485_StopScanNetEx();
    };
    std::string address = "a";
    EXPECT_EQ(lib->RS232_ResetBoards(address, address), 0);
    EXPECT_EQ(address, "d");
    EXPECT_EQ(wire(3), "\x03\na");
}

TEST_F(NetReset, OddStartCharactersAreAccepted) {
    struct Case { const char* boards; const char* first; const char* last; } cases[] = {
        {"KRO,VAKT", "[", "]"},
        {"KRO", "\\", "]"},
        {"KRO,VAKT", "_", "a"},  // the second board takes the grave accent
        {"KRO,VAKT", "'", ")"},
        {"KRO", "z", "{"},
    };
    for (const auto& c : cases) {
        startNet(chain(c.boards));
        lib->setStopWaitEx(true);  // skips the reset's one-second pause
        std::string last;
        EXPECT_EQ(lib->RS232_ResetBoards(last, c.first), 0) << c.first;
        EXPECT_EQ(last, c.last) << c.first;
    }
}

TEST_F(NetReset, RefusedStartCharactersRaiseAndSendNothing) {
    const char* refused[] = {"", "AB", "1", "-", "@", "`", "{", " ", "\n", "\xc3\xa9"};
    for (const char* first : refused) {
        std::string last = "kept";
        try {
            lib->RS232_ResetBoards(last, first);
            ADD_FAILURE() << "accepted '" << first << "'";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kErrorBase + 2);
            EXPECT_EQ(e.source(), "VukKinvora:[ResetBoards]");
            EXPECT_EQ(e.description(),
                      "The parameter <strFirstDevAddress> is not valid, the name must be one of following "
                      "characters (A through Z) or (a through z) or ([]^-\\/)");
        }
        EXPECT_EQ(last, "kept");
    }
    EXPECT_EQ(wire(), "");
    EXPECT_TRUE(link::host().lineFree);
}

TEST_F(NetReset, ClosedPortGivesMinusOne) {
    Traffic t;
    t.attach(*lib);
    lib->setCOMPortOpen(false);
    std::string last = "stale";
    EXPECT_EQ(lib->RS232_ResetBoards(last, "A"), -1);
    EXPECT_EQ(last, "");
    ASSERT_EQ(t.events.size(), 1u);
    EXPECT_EQ(t.events[0], Event("", ""));

    t.events.clear();
    EXPECT_EQ(lib->RS485_ResetBoardsEx(), -1);
    EXPECT_EQ(t.events, (std::vector<Event>{{"", ""}, {"", ""}}));
    EXPECT_TRUE(link::host().lineFree);
    EXPECT_EQ(wire(), "");
}

TEST_F(NetReset, MultidropResetSendsCtrlCAlone) {
    startNet(multidrop("A=KRO,c=RUNA"));
    Traffic t;
    t.attach(*lib);
    const auto start = Clock::now();
    EXPECT_EQ(lib->RS485_ResetBoardsEx(), 0);
    EXPECT_GE(secondsSince(start), 0.24);
    EXPECT_EQ(wire(1), "\x03");
    EXPECT_EQ(t.events, (std::vector<Event>{{"<^C>", ""}, {"", ""}}));
    // Boards keep their addresses over the reset.
    std::string answer;
    EXPECT_EQ(lib->SendCMDEx("c", "x", "", answer, true, true, 0.5f), 0);
}

TEST_F(NetReset, BusyLineGivesMinusTwoAndFreesIt) {
    Traffic t;
    t.attach(*lib);
    link::host().lineFree = false;
    std::string last = "stale";
    EXPECT_EQ(lib->RS232_ResetBoards(last, "A"), -2);
    EXPECT_TRUE(link::host().lineFree);
    link::host().lineFree = false;
    EXPECT_EQ(lib->RS485_ResetBoardsEx(), -2);
    EXPECT_TRUE(link::host().lineFree);
    EXPECT_EQ(t.events, (std::vector<Event>{{"", ""}, {"", ""}}));
    EXPECT_EQ(wire(), "");
}

// A chain that never passes an address back: with no board on it the start
// character itself returns, which is no address past the start.
TEST_F(NetReset, StopRequestEndsTheWaitForTheReturnedAddress) {
    startNet(chain(""));
    Traffic t;
    t.attach(*lib);
    CountingPump pump;
    setEventPump(&pump);
    // A request left over from earlier must not count for this reset.
    lib->RS485_StopScanNetEx();
    const auto start = Clock::now();
    pump.onYield = [&] {
        if (secondsSince(start) > 2.5) lib->RS485_StopScanNetEx();
    };
    std::string last = "stale";
    EXPECT_EQ(lib->RS232_ResetBoards(last, "A"), -3);
    const double took = secondsSince(start);
    EXPECT_GE(took, 2.4);
    EXPECT_LT(took, 10.0);
    EXPECT_EQ(last, "");
    ASSERT_FALSE(t.events.empty());
    EXPECT_EQ(t.events.back(), Event("<LF>A", "<LF>"));
    EXPECT_FALSE(link::state().stopScan);
    EXPECT_TRUE(link::host().lineFree);
    // The waits slept between passes instead of spinning.
    EXPECT_LT(pump.yields, 2000);
}

TEST_F(NetReset, PortClosedDuringTheAddressWaitGivesMinusOne) {
    startNet(chain(""));
    CountingPump pump;
    setEventPump(&pump);
    const auto start = Clock::now();
    pump.onYield = [&] {
        if (secondsSince(start) > 2.5 && lib->COMPortOpen()) lib->setCOMPortOpen(false);
    };
    std::string last;
    EXPECT_EQ(lib->RS232_ResetBoards(last, "A"), -1);
    EXPECT_LT(secondsSince(start), 10.0);
    EXPECT_TRUE(link::host().lineFree);
}

// Line noise after the echo is no returned address: only a character a chain
// can hand back (past the start address, up to one past "z") ends the wait.
TEST(NetResetNoise, OnlyABoardAddressIsTakenAsTheReturnedOne) {
    struct Case { std::string reply; int32_t result; const char* last; } cases[] = {
        {"\n\xe8\x7f{", 0, "{"},   // noise skipped, then one past "z"
        {"\n\xe8\x05" "A", -3, ""},   // noise and the start address itself: nothing returned
        {"\n@C", 0, "C"},
    };
    for (const auto& c : cases) {
        RawPeer peer;
        Kinvora lib;
        lib.setCOMPort(1);
        lib.setCOMPortOpen(true);
        CountingPump pump;
        setEventPump(&pump);
        const auto start = Clock::now();
        bool answered = false;
        std::string written;
        pump.onYield = [&] {
            // After the reset's second, the chain's answer to LF and the start address.
            if (!answered) written += peer.take();
            if (!answered && written.find("\nA") != std::string::npos) {
                peer.send(c.reply);
                answered = true;
            }
            if (secondsSince(start) > 3.0) lib.RS485_StopScanNetEx();
        };
        std::string last = "stale";
        EXPECT_EQ(lib.RS232_ResetBoards(last, "A"), c.result) << testing::PrintToString(c.reply);
        EXPECT_EQ(last, c.last) << testing::PrintToString(c.reply);
        setEventPump(nullptr);
    }
}
