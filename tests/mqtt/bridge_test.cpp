// kinvora-mqtt as a program: Debian's mosquitto on a free loopback port, the
// simulated chain KRO, VAKT, RUNA, DOMA behind a link the test can take away
// and bring back, and a subscriber that sees what the bus sees.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "MqttRig.h"
#include "Server.h"

using namespace kinvora;
using namespace kinvora::test;
using Json = nlohmann::json;

namespace {

// Each test gets a fresh fixture: its own scratch folder, a mosquitto on a free loopback port, the
// simulated boards behind the link file, a subscriber to every topic, and the bridge as a child
// process started by the test itself. Members are built in declaration order, so `dir` must come
// before `link` and `broker`, which both use `dir.path`.
class Bridge : public ::testing::Test {
protected:
    // The broker must be listening before the `Subscriber` is built, because its constructor
    // connects and waits up to 10 s for the subscription. Subscribing to "#" also catches topics
    // outside kinvora/, such as the "reply/me" response topic.
    void SetUp() override {
        if (findMosquitto().empty()) GTEST_SKIP() << "mosquitto is not installed";
        ASSERT_TRUE(broker.start()) << "mosquitto did not start";
        startSim();
        bus = std::make_unique<Subscriber>(broker.port, "#");
        ASSERT_TRUE(bus->subscribed());
    }
    // The bridge log is printed only while `pid()` is positive; once a test has killed the bridge,
    // `pid_` is -1 and nothing is printed. The bridge is stopped before the subscriber and the
    // simulator are torn down.
    void TearDown() override {
        if (HasFailure() && bridge.pid() > 0) std::cerr << "kinvora-mqtt said:\n" << bridge.log();
        bridge.kill(SIGKILL);
        bus.reset();
        sim.reset();
    }

    // Called again after `sim.reset()` to bring the line back on the same link path. All four
    // boards are present whether or not a test watches them.
    void startSim() {
        sim::ServerOptions o;
        o.boards = "KRO,VAKT,RUNA,DOMA";
        o.linkPath = link.string();
        sim = std::make_unique<sim::Server>(o);
        sim->start();
    }
    // The fixed arguments put every topic under kinvora/t1/ and poll at 10 Hz; the helpers below
    // depend on both. `extra` holds the test's own options, such as the --watch specs.
    void startBridge(std::vector<std::string> extra) {
        std::vector<std::string> argv = {KINVORA_MQTT_EXE, "--device", link.string(), "--broker", broker.address(),
                                         "--line", "t1", "--rate", "10"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        bridge.start(argv, dir.path / "bridge.log");
    }

    // The value in the next message on `topic` from `from` on that satisfies `match`.
    std::optional<Json> valueOn(const std::string& topic, const std::function<bool(const Json&)>& match,
                                std::size_t from = 0, std::chrono::milliseconds within = 10000ms) {
        // Parsing with exceptions off gives a discarded value for plain-text payloads like
        // "online", so `is_object()` rejects them instead of throwing. A message counts only if it
        // has both "value" and "time".
        auto m = bus->waitFor(
            [&](const Received& r) {
                if (r.topic != "kinvora/t1/" + topic) return false;
                const Json j = Json::parse(r.payload, nullptr, false);
                return j.is_object() && j.contains("value") && j.contains("time") && match(j["value"]);
            },
            within, from);
        if (!m) return std::nullopt;
        // The matching message already parsed as an object with "value", so this second parse of
        // the same payload succeeds.
        return Json::parse(m->payload)["value"];
    }
    bool textOn(const std::string& topic, const std::string& text, std::size_t from = 0,
                std::chrono::milliseconds within = 10000ms) {
        // Plain-text topics such as status and device are compared with the whole payload, byte
        // for byte.
        return bus->waitFor([&](const Received& r) { return r.topic == "kinvora/t1/" + topic && r.payload == text; },
                            within, from)
            .has_value();
    }
    // Counts only messages already received from `from` on and never waits; each topic match adds
    // 1 through the bool-to-size conversion.
    std::size_t count(const std::string& topic, std::size_t from = 0) {
        std::size_t n = 0;
        for (const auto& r : bus->messages(from)) n += r.topic == "kinvora/t1/" + topic;
        return n;
    }

    TempDir dir;
    fs::path link = dir.path / "com1";
    Broker broker{dir.path};
    std::unique_ptr<sim::Server> sim;
    std::unique_ptr<Subscriber> bus;
    Child bridge;
};

// In a watch spec the label before ':' names the topic level and the board after it is optional,
// as in "D=output". The input control takes a bit index: "input C 2 1" sets bit 2, giving 4, and
// "input C 2 0" brings it back to 0.
TEST_F(Bridge, ValuesArriveOnTheirTopicsAndFollowTheBoards) {
    startBridge({"--watch", "A:KRO=position,moving,limitA", "--watch", "C:RUNA=input,analog1,encoder,keys",
                 "--watch", "D=output"});
    ASSERT_TRUE(textOn("status", "online"));
    EXPECT_TRUE(textOn("device", "open"));
    EXPECT_TRUE(textOn("A/status", "ok"));
    EXPECT_TRUE(textOn("C/status", "ok"));
    EXPECT_EQ(valueOn("A/position", [](const Json& v) { return v == 0; }), Json(0));
    EXPECT_TRUE(valueOn("A/moving", [](const Json& v) { return v == false; }));
    EXPECT_TRUE(valueOn("A/limitA", [](const Json& v) { return v == true; }));  // idle switches read 1
    EXPECT_TRUE(valueOn("C/input", [](const Json& v) { return v == 0; }));
    EXPECT_TRUE(valueOn("D/output", [](const Json& v) { return v == 0; }));

    // Every wait below starts at this mark, so the initial zeros cannot match. The checks also do
    // not depend on the order in which the changes arrive.
    const std::size_t before = bus->mark();
    sim->control("input C 2 1");
    sim->control("analog C 1 200");
    sim->control("encoder C 25");
    sim->control("key C 7");
    sim->control("place A 1234");
    EXPECT_TRUE(valueOn("C/input", [](const Json& v) { return v == 4; }, before));
    EXPECT_TRUE(valueOn("C/analog1", [](const Json& v) { return v == 200; }, before));
    EXPECT_TRUE(valueOn("C/encoder", [](const Json& v) { return v == 25; }, before));
    EXPECT_TRUE(valueOn("C/keys", [](const Json& v) { return v == "7"; }, before));
    EXPECT_TRUE(valueOn("A/position", [](const Json& v) { return v == 1234; }, before));
    // A key byte that is no UTF-8 (junk on a line) is sent as U+FFFD; the bridge goes on.
    sim->control("key C \xff");
    EXPECT_TRUE(valueOn("C/keys", [](const Json& v) { return v == "\xef\xbf\xbd"; }, before));
    sim->control("input C 2 0");
    EXPECT_TRUE(valueOn("C/input", [](const Json& v) { return v == 0; }, before));

    // Published on change only: a second at 10 Hz with nothing changing sends nothing.
    const std::size_t quiet = bus->mark();
    // At 10 Hz, 1.5 s covers about 15 polls, all of which must stay silent.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(count("A/position", quiet) + count("C/input", quiet) + count("C/keys", quiet) + count("D/output", quiet),
              0u);
    // The statuses are retained: a late subscriber sees them at once.
    Subscriber late(broker.port, "kinvora/t1/+/status");
    // The '+' wildcard limits the late subscriber to the per-board status topics; the `retained`
    // flag shows the broker replayed the message rather than the bridge sending it again.
    EXPECT_TRUE(late.waitFor([](const Received& r) { return r.topic == "kinvora/t1/A/status" && r.retained; }));
}

// The output never changes, so a second 0 after the `first` mark, arriving within 5 s, can only
// come from the refresh.
TEST_F(Bridge, RefreshSendsUnchangedValuesAgain) {
    startBridge({"--watch", "D:DOMA=output", "--refresh", "1"});
    ASSERT_TRUE(valueOn("D/output", [](const Json& v) { return v == 0; }));
    const std::size_t first = bus->mark();
    EXPECT_TRUE(valueOn("D/output", [](const Json& v) { return v == 0; }, first, 5000ms));
}

// The answer goes to the command topic plus "/result", and also to the MQTT 5 response topic when
// one is given. Both copies carry the correlation data.
TEST_F(Bridge, CommandsRunAndAnswerWithCorrelation) {
    startBridge({"--watch", "A:KRO=position", "--allow-commands"});
    ASSERT_TRUE(textOn("status", "online"));
    ASSERT_TRUE(valueOn("A/position", [](const Json& v) { return v == 0; }));
    bus->publish("kinvora/t1/A/cmd/GoToPosition", R"({"vPosition": 500})", "reply/me", "ticket-7");
    const auto result = bus->waitOn("kinvora/t1/A/cmd/GoToPosition/result");
    ASSERT_TRUE(result);
    EXPECT_EQ(Json::parse(result->payload), Json::parse(R"({"result":0,"outputs":{}})"));
    EXPECT_EQ(result->correlation, "ticket-7");
    const auto reply = bus->waitOn("reply/me");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->payload, result->payload);
    EXPECT_EQ(reply->correlation, "ticket-7");
    EXPECT_TRUE(valueOn("A/position", [](const Json& v) { return v == 500; }));  // the motor ran there

    // C is not in --watch here, yet its commands still run and are answered; the mask written by
    // SetOutput comes back as "intOutState".
    bus->publish("kinvora/t1/C/cmd/SetOutput", R"({"intOutStateMask": 9})");
    bus->publish("kinvora/t1/C/cmd/GetOutput", "");
    const auto got = bus->waitOn("kinvora/t1/C/cmd/GetOutput/result");
    ASSERT_TRUE(got);
    EXPECT_EQ(Json::parse(got->payload)["outputs"]["intOutState"], Json(9));

    // An unknown command name is answered on its result topic with an "error" key rather than
    // being dropped.
    bus->publish("kinvora/t1/A/cmd/Teleport", "{}");
    const auto refused = bus->waitOn("kinvora/t1/A/cmd/Teleport/result");
    ASSERT_TRUE(refused);
    EXPECT_TRUE(Json::parse(refused->payload).contains("error"));
}

// The refusal names the missing option. No position message after the mark shows the motor did not
// move.
TEST_F(Bridge, CommandsAreRefusedWithoutAllowCommands) {
    startBridge({"--watch", "A:KRO=position"});
    ASSERT_TRUE(valueOn("A/position", [](const Json& v) { return v == 0; }));
    const std::size_t from = bus->mark();
    bus->publish("kinvora/t1/A/cmd/GoToPosition", R"({"vPosition": 700})");
    const auto answer = bus->waitOn("kinvora/t1/A/cmd/GoToPosition/result", 10000ms, from);
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->payload.find("--allow-commands"), std::string::npos) << answer->payload;
    // Polled at 10 Hz, a motor that moved would show within a second.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(count("A/position", from), 0u);
}

// On SIGTERM the bridge exits with 0 after publishing "offline" itself. After SIGKILL it can send
// nothing, so the "offline" that follows must come from its last will.
TEST_F(Bridge, SaysOfflineWhenStoppedAndTheWillSaysItWhenKilled) {
    startBridge({"--watch", "D=output"});
    ASSERT_TRUE(textOn("status", "online"));
    std::size_t from = bus->mark();
    EXPECT_EQ(bridge.kill(SIGTERM), 0);
    EXPECT_TRUE(textOn("status", "offline", from, 5000ms));

    from = bus->mark();
    startBridge({"--watch", "D=output"});
    ASSERT_TRUE(textOn("status", "online", from));
    from = bus->mark();
    bridge.kill(SIGKILL);
    EXPECT_TRUE(textOn("status", "offline", from));  // the broker's will
}

// The subscriber keeps its message list across the restart, so waits start from 0. The value 1 can
// only come from the change made while the broker was down.
TEST_F(Bridge, BrokerRestartIsReconnectedAndTheCurrentValuesPublished) {
    startBridge({"--watch", "C:RUNA=input"});
    ASSERT_TRUE(valueOn("C/input", [](const Json& v) { return v == 0; }));
    broker.stop();
    sim->control("input C 0 1");  // changes while no broker listens
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(broker.start());
    // The subscriber reconnects by itself; the bridge backs off up to a few seconds.
    EXPECT_TRUE(textOn("status", "online", 0, 20000ms));
    EXPECT_TRUE(valueOn("C/input", [](const Json& v) { return v == 1; }, 0, 20000ms));
    const std::size_t from = bus->mark();
    sim->control("input C 1 1");
    EXPECT_TRUE(valueOn("C/input", [](const Json& v) { return v == 3; }, from));
}

// The `Broker` keeps its port across stop and start, so the bridge's --broker address stays valid.
TEST_F(Bridge, StartedBeforeTheBrokerItConnectsOnceTheBrokerIsUp) {
    broker.stop();  // as at boot, when the bridge may start first
    startBridge({"--watch", "D=output"});
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(broker.start());
    EXPECT_TRUE(textOn("status", "online", 0, 20000ms));
    EXPECT_TRUE(valueOn("D/output", [](const Json& v) { return v == 0; }, 0, 20000ms));
}

// Dropping the simulator removes the line. The device payload is checked only for its "closed: "
// prefix, since `rfind` at position 0 is a prefix test.
TEST_F(Bridge, LostLineIsPublishedAndReopened) {
    startBridge({"--watch", "C:RUNA=input"});
    ASSERT_TRUE(textOn("C/status", "ok"));
    std::size_t from = bus->mark();
    sim.reset();  // the line goes away
    EXPECT_TRUE(bus->waitFor([](const Received& r) {
        return r.topic == "kinvora/t1/device" && r.payload.rfind("closed: ", 0) == 0;
    }, 10000ms, from));
    EXPECT_TRUE(textOn("C/status", "no answer", from));

    from = bus->mark();
    startSim();
    // "inputs C 5" sets the whole input value at once, unlike the per-bit "input".
    sim->control("inputs C 5");
    EXPECT_TRUE(textOn("device", "open", from, 20000ms));
    EXPECT_TRUE(textOn("C/status", "ok", from));
    EXPECT_TRUE(valueOn("C/input", [](const Json& v) { return v == 5; }, from));
}

// With a 3.5 s delay, many polls go unanswered, yet exactly two status messages after the mark are
// expected: one "no answer" and one "ok".
TEST_F(Bridge, SilentBoardIsReportedOnceAndItsReturnToo) {
    startBridge({"--watch", "D=output"});
    ASSERT_TRUE(textOn("D/status", "ok"));
    const std::size_t from = bus->mark();
    sim->control("fault delay 3.5");  // every answer comes after the library's 3 s
    EXPECT_TRUE(textOn("D/status", "no answer", from, 15000ms));
    std::this_thread::sleep_for(4000ms);
    sim->control("fault clear");
    EXPECT_TRUE(textOn("D/status", "ok", from, 20000ms));
    EXPECT_EQ(count("D/status", from), 2u);
}

}  // namespace
