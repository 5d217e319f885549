// The RS485 presence scan over a real pseudo-terminal against the simulator:
// the net list, the frames on the wire, stopping, the progress object and its
// hook. A scan of an empty net takes over 11 s, so only one test scans in full.
#include <gtest/gtest.h>

#include <cmath>

#include "LibState.h"
#include "NetReset.h"
#include "SimFixture.h"
#include "ClientLoop.h"

using namespace kinvora;
using namespace kinvora::test;

namespace {

// The 58 addresses "A" to "z", in code order.
std::string allAddresses() {
    std::string s;
    for (char c = 'A'; c <= 'z'; ++c) s += c;
    return s;
}

std::string keysOf(const NetList& list) {
    std::string s;
    for (const auto& e : list.entries()) s += e.first;
    return s;
}

std::string presentIn(const NetList& list) {
    std::string s;
    for (const auto& e : list.entries())
        if (e.second == "PRESENT") s += e.first;
        else EXPECT_EQ(e.second, "") << e.first;
    return s;
}

// Records every value written, and the range.
class RecordingProgress : public ProgressObject {
public:
    float Max() const override { return max_; }
    void setMax(float v) override { max_ = v; }
    float Min() const override { return min_; }
    void setMin(float v) override { min_ = v; }
    float Value() const override { return values.empty() ? 0 : values.back(); }
    void setValue(float v) override { values.push_back(v); }
    std::vector<float> values;

private:
    float min_ = 5, max_ = 50;
};

class NetScan : public SimTest {
protected:
    void SetUp() override { startNet(multidrop("A=KRO,c=RUNA")); }
};

}  // namespace

TEST_F(NetScan, FindsTheBoardsAtAAndC) {
    auto progress = std::make_shared<RecordingProgress>();
    lib->HookProgressBarForRS485(std::shared_ptr<ProgressObject>(progress));
    NetList list;
    list.Add("stale", "PRESENT");
    float seconds = -1;
    lib->RS485_ScanNetEx(list, &seconds);

    EXPECT_EQ(keysOf(list), allAddresses());
    EXPECT_EQ(presentIn(list), "Ac");
    // 56 silent addresses at 0.2 s each; the time has two decimals.
    EXPECT_GT(seconds, 11.0f);
    EXPECT_LT(seconds, 30.0f);
    EXPECT_NEAR(seconds * 100, std::round(seconds * 100), 1e-3);

    // A probe for every address, a resynchronising frame after every silent one.
    std::string expected;
    for (char c : allAddresses()) {
        expected += std::string(1, c) + "x \n";
        if (c != 'A' && c != 'c') expected += "\x11\r \n";
    }
    EXPECT_EQ(wire(expected.size()), expected);

    // The range is set to 0..100; the value starts at the minimum, reaches the
    // maximum on the last address and returns to the minimum.
    EXPECT_EQ(progress->Min(), 0);
    EXPECT_EQ(progress->Max(), 100);
    ASSERT_EQ(progress->values.size(), 58u + 2u);
    EXPECT_EQ(progress->values.front(), 0);
    for (std::size_t i = 0; i < 58; ++i) EXPECT_FLOAT_EQ(progress->values[i + 1], 100.0f * i / 57) << i;
    EXPECT_EQ(progress->values[58], 100);
    EXPECT_EQ(progress->values.back(), 0);
    EXPECT_FALSE(link::state().stopScan);
}

// The probe's time-out read where the library sets it: the client's pump is
// told the deadline of every wait, so a loaded machine cannot blur it.
TEST_F(NetScan, ProbeOfASilentAddressWaitsTwoTenthsOfASecond) {
    struct DeadlinePump : CountingPump {
        std::vector<std::pair<Clock::time_point, Clock::time_point>> waits;  // deadline, asked at
        void waitUntil(int fd, Clock::time_point deadline) override {
            waits.emplace_back(deadline, Clock::now());
            CountingPump::waitUntil(fd, deadline);
        }
    } pump;
    setEventPump(&pump);
    using std::chrono::milliseconds;
    const auto start = Clock::now();
    EXPECT_EQ(link::ProbeAddress("B"), -3);
    EXPECT_GE(Clock::now() - start, milliseconds(200));
    ASSERT_FALSE(pump.waits.empty());
    // One deadline, set between the start and the first wait, 0.2 s after that moment.
    const Clock::time_point deadline = pump.waits.front().first;
    EXPECT_GE(deadline - start, milliseconds(199));
    EXPECT_LE(deadline - pump.waits.front().second, milliseconds(201));
    for (const auto& wait : pump.waits) EXPECT_EQ(wait.first, deadline);
    EXPECT_EQ(wire(4), "Bx \n");
}

TEST_F(NetScan, ClosedPortGivesMinusOneAtOnce) {
    lib->setCOMPortOpen(false);
    Traffic t;
    t.attach(*lib);
    NetList list;
    float seconds = -1;
    const auto start = Clock::now();
    EXPECT_EQ(lib->RS485_ScanNetEx(list, &seconds), -1);
    EXPECT_LT(secondsSince(start), 2.0);
    EXPECT_EQ(keysOf(list), allAddresses());
    EXPECT_EQ(presentIn(list), "");
    EXPECT_GE(seconds, 0.0f);
    EXPECT_LT(seconds, 2.0f);
    // The first probe finds the port closed; nothing more is tried.
    ASSERT_EQ(t.events.size(), 1u);
    EXPECT_EQ(t.events[0], Event("", ""));
    lib->setCOMPortOpen(true);
    EXPECT_EQ(wire(), "");
}

TEST_F(NetScan, PortLostDuringTheScanGivesMinusOne) {
    // A answers, B is silent (its probe and the resynchronising frame), then the line hangs up.
    ASSERT_EQ(sim->control("fault hangup 3"), "");
    NetList list;
    const auto start = Clock::now();
    EXPECT_EQ(lib->RS485_ScanNetEx(list), -1);
    EXPECT_LT(secondsSince(start), 5.0) << "the scan went on probing a lost port";
    EXPECT_EQ(keysOf(list), allAddresses());
    EXPECT_EQ(presentIn(list), "A");
    EXPECT_FALSE(lib->COMPortOpen());
}

TEST_F(NetScan, StoppedWhileTheCandidateListIsBuilt) {
    CountingPump pump;
    setEventPump(&pump);
    // A request from before the scan does not count.
    lib->RS485_StopScanNetEx();
    pump.onYield = [&] {
        if (pump.yields == 10) lib->RS485_StopScanNetEx();
    };
    auto progress = std::make_shared<RecordingProgress>();
    lib->HookProgressBarForRS485(std::shared_ptr<ProgressObject>(progress));
    NetList list;
    list.Add("A", "PRESENT");
    float seconds = 99;
    lib->RS485_ScanNetEx(list, &seconds);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(seconds, 0);
    EXPECT_TRUE(progress->values.empty());
    EXPECT_EQ(pump.yields, 10);
    EXPECT_EQ(wire(), "");
}

TEST_F(NetScan, StoppedAfterSomeProbes) {
    CountingPump pump;
    setEventPump(&pump);
    Traffic t;
    t.attach(*lib);
    // Stop once the probes of A and B are reported (B's resync may follow).
    pump.onYield = [&] {
        if (t.events.size() >= 2) lib->RS485_StopScanNetEx();
    };
    auto progress = std::make_shared<RecordingProgress>();
    lib->HookProgressBarForRS485(std::shared_ptr<ProgressObject>(progress));
    NetList list;
    float seconds = 99;
    const auto start = Clock::now();
    lib->RS485_ScanNetEx(list, &seconds);
    EXPECT_LT(secondsSince(start), 3.0);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(seconds, 0);
    EXPECT_EQ(progress->values.back(), progress->Min());
    EXPECT_FALSE(link::state().stopScan);

    const std::string sent = wire(8);
    EXPECT_EQ(sent.rfind("Ax \nBx \n", 0), 0u) << sent;
    EXPECT_EQ(sent.find("Fx \n"), std::string::npos) << sent;

    // The next scan is not cut short by the finished one.
    pump.onYield = nullptr;
    lib->HookProgressBarForRS485(std::any());
    lib->setCOMPortOpen(false);
    lib->RS485_ScanNetEx(list, &seconds);
    EXPECT_EQ(list.Count(), 58u);
}

TEST_F(NetScan, HookTakesOnlyAProgressObjectOrNothing) {
    auto progress = std::make_shared<RecordingProgress>();
    lib->HookProgressBarForRS485(std::shared_ptr<ProgressObject>(progress));
    for (const std::any& wrong : {std::any(42), std::any(std::string("bar")), std::any(progress)}) {
        try {
            lib->HookProgressBarForRS485(wrong);
            ADD_FAILURE() << "accepted " << wrong.type().name();
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 13);
            EXPECT_EQ(e.source(), "VukKinvora:[HookProgressBarForRS485]");
            EXPECT_EQ(e.description(), "Type mismatch");
        }
    }
    // The hooked object survived the refused ones; nothing forgets it. With
    // the port closed a scan sets the start, the first address and the end.
    lib->setCOMPortOpen(false);
    NetList list;
    lib->RS485_ScanNetEx(list);
    EXPECT_EQ(progress->values.size(), 3u);
    lib->HookProgressBarForRS485(std::any());
    lib->RS485_ScanNetEx(list);
    EXPECT_EQ(progress->values.size(), 3u);
    // A client's own progress class goes in as it is.
    lib->HookProgressBarForRS485(progress);
    lib->RS485_ScanNetEx(list);
    EXPECT_EQ(progress->values.size(), 6u);
}
