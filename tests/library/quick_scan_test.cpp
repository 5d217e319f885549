// The quick scan: the probe time-out a client may set, checked against the
// port's rate, and a scan with it over a real pseudo-terminal.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ClientLoop.h"
#include "SimFixture.h"

using namespace kinvora;
using namespace kinvora::test;

namespace {

std::string presentIn(const NetList& list) {
    std::string s;
    for (const auto& e : list.entries())
        if (e.second == "PRESENT") s += e.first;
    return s;
}

class QuickScan : public SimTest {
protected:
    void SetUp() override { startNet(multidrop("A=KRO,c=RUNA")); }
};

}  // namespace

TEST_F(QuickScan, ShortestProbeTimeoutFollowsThePortsRate) {
    // Resynchronising frame, probe and the shortest answer, 4 bytes each at
    // 10 bits, plus 3 ms for the board's turnaround; up to a tenth of a ms.
    struct Case { const char* settings; float shortest; } cases[] = {
        {"9600,n,8,1", 0.0155f},
        {"1200,n,8,1", 0.1030f},
        {"115200,n,8,1", 0.0041f},
    };
    for (const auto& c : cases) {
        lib->setCOMSettings(c.settings);
        EXPECT_FLOAT_EQ(lib->RS485_ShortestProbeTimeout(), c.shortest) << c.settings;
    }
}

TEST_F(QuickScan, ProbeTimeoutOutsideItsRangeIsAnArgumentError) {
    EXPECT_FLOAT_EQ(lib->RS485_ProbeTimeout(), 0.2f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { float seconds; bool taken; } cases[] = {
        {0.0155f, true}, {0.05f, true}, {3.0f, true}, {0.0154f, false}, {0.0f, false},
        {-1.0f, false},  {3.01f, false}, {nan, false}, {inf, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        lib->setRS485_ProbeTimeout(0.1f);
        try {
            lib->setRS485_ProbeTimeout(c.seconds);
            EXPECT_TRUE(c.taken);
            EXPECT_FLOAT_EQ(lib->RS485_ProbeTimeout(), c.seconds);
        } catch (const Error& e) {
            EXPECT_FALSE(c.taken);
            EXPECT_EQ(e.number(), kErrorBase + 1);
            EXPECT_EQ(e.source(), "VukKinvora:[RS485_ProbeTimeout]");
            EXPECT_EQ(e.description().rfind("The parameter <sngProbeTimeout> is out of range", 0), 0u)
                << e.description();
            EXPECT_NE(e.description().find("0.0155 to 3.0 seconds"), std::string::npos) << e.description();
            EXPECT_FLOAT_EQ(lib->RS485_ProbeTimeout(), 0.1f) << "a refused value replaced the one set";
        }
    }
    // Each front object keeps its own.
    Kinvora other;
    EXPECT_FLOAT_EQ(other.RS485_ProbeTimeout(), 0.2f);
}

TEST_F(QuickScan, FindsTheBoardsWithTheShorterWait) {
    lib->setRS485_ProbeTimeout(0.03f);
    NetList list;
    float seconds = 0;
    lib->RS485_ScanNetEx(list, &seconds);
    EXPECT_EQ(list.Count(), 58u);
    EXPECT_EQ(presentIn(list), "Ac");
    // 56 silent addresses wait 0.03 s each and the line's settle time after
    // it; the usual 0.2 s probes would take over 11 s.
    EXPECT_GT(seconds, 56 * 0.03f);
    EXPECT_LT(seconds, 8.0f);
}

TEST_F(QuickScan, AScanNeverProbesShorterThanThePortsRateAllows) {
    // A board that answers 25 ms late: within the shortest probe time-out at
    // 1200 baud (0.103 s), after the one at 9600 (0.0155 s). A time-out set
    // at 9600 and then kept at 1200 must not make the probe give up early,
    // which would leave the late answer to be discarded.
    ASSERT_EQ(sim->control("fault delay 0.025"), "");
    auto firstProbeDiscards = [&](const char* settings) {
        lib->setCOMSettings(settings);
        lib->setCOMPortOpen(true);
        CountingPump pump;
        setEventPump(&pump);
        Traffic t;
        t.attach(*lib);
        // Stop after the first address; its time-out, if any, is settled by then.
        pump.onYield = [&] {
            if (!t.events.empty()) lib->RS485_StopScanNetEx();
        };
        const auto before = lib->LateBytesDiscarded();
        NetList list;
        lib->RS485_ScanNetEx(list);
        setEventPump(nullptr);
        return lib->LateBytesDiscarded() - before;
    };
    lib->setRS485_ProbeTimeout(0.0155f);
    EXPECT_GT(firstProbeDiscards("9600,n,8,1"), 0u) << "the probe at 9600 should have given up";
    EXPECT_EQ(firstProbeDiscards("1200,n,8,1"), 0u) << "the probe gave up before the rate allows";
    EXPECT_FLOAT_EQ(lib->RS485_ProbeTimeout(), 0.0155f);
}
