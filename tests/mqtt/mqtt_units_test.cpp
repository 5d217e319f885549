// kinvora-mqtt's parts without a broker: the watch list, the settings, the
// reads of a board and the commands, against the simulator on a real
// pseudo-terminal.
#include <gtest/gtest.h>

#include <fstream>

#include "BoardPoller.h"
#include "Bridge.h"
#include "Commands.h"
#include "Options.h"
#include "SimFixture.h"

using namespace kinvora;
using namespace kinvora::mqtt;

namespace {

// Joins each watched quantity as "name/method" in watch order, separated by commas, so a whole
// parsed watch compares against one string; "A=position,moving" gives
// "position/ReadPosition,moving/MovementStates".
std::string names(const Watch& w) {
    std::string out;
    for (const Quantity* q : w.quantities) out += std::string(out.empty() ? "" : ",") + q->name + "/" + q->method;
    return out;
}

// One row of the watch-list table. An empty quantities string marks text that parseWatch must
// reject, and the thrown message must contain error; for accepted rows error stays empty and
// unused.
struct WatchCase {
    const char* text;
    const char* quantities;  // name/method of each, or empty for an error
    const char* error;       // a part of the error text
};

TEST(MqttWatch, ReadsTheWatchListOrSaysWhatIsWrong) {
    // The accepted rows show the form: an address, an optional ":model" (any letter case), an
    // optional "@rate", then "=" and quantities separated by commas. "B=limitA" resolves to the
    // same method as "B:kro=limitA".
    const WatchCase cases[] = {
        {"A=position,moving", "position/ReadPosition,moving/MovementStates", ""},
        {"B:VAKT=limitA,port", "limitA/ReadLimitSwitch_for_VAKT,port/GetPort", ""},
        {"B:kro=limitA", "limitA/ReadLimitSwitch_for_KRO", ""},
        {"B=limitA", "limitA/ReadLimitSwitch_for_KRO", ""},
        {"c:RUNA@10=input,analog1,encoder,keys",
         "input/GetInput,analog1/GetAnalogInput,encoder/GetEncoderPosition,keys/GetKeyboardBuffer", ""},
        {"z=output", "output/GetOutput", ""},
        {"A", "", "no '='"},
        {"AB=position", "", "not one character"},
        {"{=position", "", "not one character"},
        {"A=", "", "empty quantity"},
        {"A=position,", "", "empty quantity"},
        {"A=speed", "", "unknown quantity 'speed'"},
        {"A:DOMA=encoder", "", "DOMA board has no encoder"},
        {"A:VAKT=halfStep", "", "VAKT board has no halfStep"},
        {"A:ABC=position", "", "unknown board model 'ABC'"},
        {"A=position,input", "", "different kinds of board"},
        {"A=moving,moving", "", "moving named twice"},
        {"A@0=position", "", "rate '0'"},
        {"A@fast=position", "", "rate 'fast'"},
        {"A@nan=position", "", "rate 'nan'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A non-empty first character of the expected list selects the accept branch.
        if (*c.quantities) {
            const Watch w = parseWatch(c.text);
            EXPECT_EQ(names(w), c.quantities);
        } else {
            // Only std::invalid_argument is caught, so any other exception escapes and fails the
            // test. A normal return is reported as "accepted". The error is matched as a
            // substring, so the wording around it may change.
            try {
                parseWatch(c.text);
                ADD_FAILURE() << "accepted";
            } catch (const std::invalid_argument& e) {
                EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            }
        }
    }
    // The table checks only quantities, so the address, model and rate taken from "c:RUNA@10" are
    // checked separately here.
    const Watch w = parseWatch("c:RUNA@10=input");
    EXPECT_EQ(w.address, "c");
    EXPECT_EQ(w.model, Model::RUNA);
    EXPECT_DOUBLE_EQ(w.rateHz, 10);
}

// Prepends the program name as argv[0] and builds a null-terminated char* array pointing into
// words. The vector lives until parseOptions returns. argc counts the words but not the trailing
// null.
Options parse(std::vector<std::string> words) {
    words.insert(words.begin(), "kinvora-mqtt");
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return parseOptions(static_cast<int>(words.size()), argv.data());
}

TEST(MqttOptions, CommandLineWinsOverTheConfigFile) {
    const std::string path = ::testing::TempDir() + "kinvora-mqtt-test.conf";
    // Covers a comment line, a watch key given twice (both kept), the bare allow-commands flag,
    // and a password that contains " = ". Only the first '=' splits the line, so the password is
    // "s3cret = yes".
    std::ofstream(path) << "# a comment\n"
                           "device = /dev/ttyUSB0\nbroker = plant-broker:1884\nline = press1\n"
                           "watch = A=position\nwatch = C:RUNA=input\nrate = 4\nallow-commands\n"
                           "username = bridge\npassword = s3cret = yes\n";
    const Options file = parse({"--config", path});
    EXPECT_EQ(file.device, "/dev/ttyUSB0");
    EXPECT_EQ(file.broker.host, "plant-broker");
    EXPECT_EQ(file.broker.port, 1884);
    EXPECT_EQ(file.line, "press1");
    EXPECT_EQ(file.watches.size(), 2u);
    EXPECT_DOUBLE_EQ(file.rateHz, 4);
    EXPECT_TRUE(file.allowCommands);
    EXPECT_EQ(file.broker.password, "s3cret = yes");
    // The client id is built from the line: "press1" gives "kinvora-mqtt-press1".
    EXPECT_EQ(file.broker.clientId, "kinvora-mqtt-press1");

    // Each command-line option replaces the file's value as a whole. Because "--broker localhost"
    // names no port, the port falls back to 1883 and does not keep the file's 1884. allow-commands
    // is not on the command line, so it stays set from the file.
    const Options both = parse({"--config", path, "--rate", "10", "--watch", "B=moving", "--broker", "localhost"});
    EXPECT_DOUBLE_EQ(both.rateHz, 10);
    ASSERT_EQ(both.watches.size(), 1u);  // the command line's list replaces the file's
    EXPECT_EQ(both.watches[0].address, "B");
    EXPECT_EQ(both.broker.port, 1883);
    EXPECT_TRUE(both.allowCommands);

    // A broker given with a CA file and no port takes port 8883 instead of 1883.
    const Options tls = parse({"--device", "x", "--line", "l", "--watch", "A=position", "--broker", "h", "--cafile",
                               "/etc/ssl/ca.pem"});
    EXPECT_EQ(tls.broker.port, 8883);
}

TEST(MqttOptions, RefusesWhatCannotWork) {
    const std::string path = ::testing::TempDir() + "kinvora-mqtt-bad.conf";
    // A file with one valid line and one misspelled key, "lines". The misspelled key alone must be
    // enough to refuse it.
    std::ofstream(path) << "device = x\nlines = y\n";
    const std::vector<std::pair<std::vector<std::string>, const char*>> cases = {
        {{"--line", "l", "--watch", "A=position"}, "--device"},
        {{"--device", "x", "--watch", "A=position"}, "--line"},
        {{"--device", "x", "--line", "l"}, "nothing to watch"},
        {{"--device", "x", "--line", "a/b", "--watch", "A=position"}, "'/', '+' or '#'"},
        {{"--device", "x", "--line", "l", "--watch", "A=position", "--watch", "A=moving"}, "watched twice"},
        {{"--device", "x", "--line", "l", "--watch", "A=position", "--rate", "0"}, "--rate"},
        {{"--device", "x", "--line", "l", "--watch", "A=position", "--rate", "5000"}, "at most 1000"},
        {{"--device", "x", "--line", "l", "--watch", "A=position", "--qos", "3"}, "--qos"},
        {{"--device", "x", "--line", "l", "--watch", "A=position", "--broker", "h:70000"}, "--broker"},
        {{"--device", "x", "--line", "l", "--watch", "A=position", "--frobnicate"}, "unknown option"},
        {{"--device", "x", "--line", "l", "--watch", "A=position", "extra"}, "unexpected argument"},
        {{"--device", "x", "--line", "l", "--watch", "A=position", "--rate"}, "needs a value"},
        {{"--config", path}, "unknown setting 'lines'"},
        {{"--config", path + ".missing"}, "cannot read"},
    };
    // Every row must throw OptionError with the listed text inside its message. The trace names
    // the expected text, so a failure shows which row broke.
    for (const auto& [words, error] : cases) {
        SCOPED_TRACE(error);
        try {
            parse(words);
            ADD_FAILURE() << "accepted";
        } catch (const OptionError& e) {
            EXPECT_NE(std::string(e.what()).find(error), std::string::npos) << e.what();
        }
    }
}

TEST(MqttPayload, HoldsTheValueAndTheTimeInUtc) {
    // 86,401,250 ms is one day (86,400,000 ms) plus 1,250 ms, so the stamp reads
    // 1970-01-02T00:00:01.250Z with milliseconds kept.
    const auto when = std::chrono::system_clock::time_point(std::chrono::milliseconds(86'401'250));
    EXPECT_EQ(valuePayload(5, when), R"({"value":5,"time":"1970-01-02T00:00:01.250Z"})");
    EXPECT_EQ(valuePayload(true, when), R"({"value":true,"time":"1970-01-02T00:00:01.250Z"})");
}

// The invalid byte 0xff becomes U+FFFD, encoded as EF BF BD, and the valid digits on each side are
// kept.
TEST(MqttPayload, BytesThatAreNotUtf8BecomeReplacementCharacters) {
    // A board's text with junk from the line; dump() alone would throw.
    EXPECT_EQ(payloadText(Json{{"value", std::string("1\xff" "2")}}), "{\"value\":\"1\xef\xbf\xbd" "2\"}");
}

// The fixture provides the simulator (sim) and a library (lib) connected to it. Each wire() call
// takes the bytes the host wrote since the previous call.
class MqttBoards : public test::SimTest {};

TEST_F(MqttBoards, ReadsEachMethodOnceAndGivesNumbersAsNumbers) {
    sim->control("place A -1234");
    // Drains setup traffic so the last check sees only this round's bytes.
    wire();
    const BoardPoller poller(parseWatch("A:KRO=position,moving,rotationCW,tripPointExceed"));
    const auto p = poller.poll(*lib);
    ASSERT_TRUE(p.answered);
    ASSERT_EQ(p.values.size(), 4u);
    EXPECT_EQ(p.values[0].value, Json(-1234));  // the board writes it as text
    EXPECT_EQ(p.values[1].value, Json(false));
    EXPECT_EQ(wire(), "AZ \nAA 129\n");  // three quantities of one status word: one read
}

TEST_F(MqttBoards, ReadsTheAnalogChannelOfTheQuantity) {
    sim->control("analog C 1 200");
    sim->control("analog C 0 7");
    // Values come back in watch order, and each analog quantity reads its own channel, so analog1
    // is 200 and analog0 is 7.
    const BoardPoller poller(parseWatch("C=analog1,analog0"));
    const auto p = poller.poll(*lib);
    ASSERT_TRUE(p.answered);
    EXPECT_EQ(p.values[0].value, Json(200));
    EXPECT_EQ(p.values[1].value, Json(7));
}

TEST_F(MqttBoards, SilentBoardStopsTheRoundAtTheFirstRead) {
    wire();
    // The first read gets no answer, so the round ends with code -4 and no values. The moving read
    // is never sent, which leaves only "FZ \n" on the wire.
    const BoardPoller poller(parseWatch("F=position,moving"));  // no board F on the chain
    const auto p = poller.poll(*lib);
    EXPECT_FALSE(p.answered);
    EXPECT_EQ(p.code, -4);
    EXPECT_TRUE(p.values.empty());
    EXPECT_EQ(wire(), "FZ \n");
}

TEST_F(MqttBoards, EmptyKeyBufferIsNothingNewNotASilentBoard) {
    // An empty key buffer gives no value for keys but still counts as an answer. After a key
    // press, keys comes first and holds the typed text as a string.
    const BoardPoller poller(parseWatch("C=keys,input"));
    auto p = poller.poll(*lib);
    EXPECT_TRUE(p.answered);
    ASSERT_EQ(p.values.size(), 1u);
    EXPECT_STREQ(p.values[0].quantity->name, "input");
    sim->control("key C 12#");
    p = poller.poll(*lib);
    ASSERT_EQ(p.values.size(), 2u);
    EXPECT_EQ(p.values[0].value, Json("12#"));
}

TEST_F(MqttBoards, CommandRunsTheMethodAndAnswersWithItsOutputs) {
    wire();
    // A command answers with the method's result and its named outputs. The simulator keeps its
    // state between commands, so the mask written by SetOutput comes back from GetOutput.
    EXPECT_EQ(runCommand(*lib, "A", "GoToPosition", R"({"vPosition": 2000})").dump(), R"({"result":0,"outputs":{}})");
    EXPECT_EQ(wire(), "AR 2000\n");
    EXPECT_EQ(runCommand(*lib, "D", "SetOutput", R"({"intOutStateMask": 5})").dump(), R"({"result":0,"outputs":{}})");
    EXPECT_EQ(runCommand(*lib, "D", "GetOutput", "").dump(), R"({"result":0,"outputs":{"intOutState":5}})");
    // Arguments left out take the method's defaults; the address is the topic's.
    wire();
    EXPECT_EQ(runCommand(*lib, "C", "PulseGen", R"({"intOUTChannel": 3})")["result"], Json(0));
    // The two arguments left out of the payload are sent as 0 and 100.
    EXPECT_EQ(wire(), "CD 3 0 100\n");
    const Json silent = runCommand(*lib, "F", "GetInput", "{}");
    // A silent board gives the same -4 here as in a polling round.
    EXPECT_EQ(silent["result"], Json(-4));
}

// One refused command: the method, its JSON payload, and text that must appear in the "error"
// field.
struct BadCommand {
    const char* method;
    const char* payload;
    const char* error;
};

// 70000 fails the 16-bit check on the argument, while 256 passes it and is then refused by the
// method's own range check. Even so, no byte reaches the wire for any row.
TEST_F(MqttBoards, BadCommandsAreAnsweredWithAnErrorAndSendNothing) {
    const BadCommand cases[] = {
        {"Teleport", "{}", "unknown method 'Teleport'"},
        {"GoToPosition", "[2000]", "must be a JSON object"},
        {"GoToPosition", "{\"vPosition\": ", "must be a JSON object"},
        {"GoToPosition", "2000", "must be a JSON object"},
        {"GoToPosition", R"({"position": 2000})", "has no argument position"},
        {"GoToPosition", R"({"strDevAddress": "B", "vPosition": 1})", "comes from the topic"},
        {"GoToPosition", R"({"vPosition": true})", "vPosition must be a number"},
        {"GoToPosition", R"({"vPosition": "ten"})", "Type mismatch"},
        {"SetOutput", R"({"intOutStateMask": "5"})", "must be a whole number"},
        {"SetOutput", R"({"intOutStateMask": 5.5})", "must be a whole number"},
        {"SetOutput", R"({"intOutStateMask": 70000})", "not a whole number from -32768 to 32767"},
        {"SetOutput", R"({"intOutStateMask": 256})", "The parameter <intOutStateMask>"},
        {"SetTripPoint", R"({"bNegativeSignForTheZero": 1})", "must be true or false"},
        {"WriteLineDisplay", R"({"strLineDisplayText": 5})", "must be a string"},
        {"GetBit", "{}", "missing argument intPortStatus"},
    };
    wire();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.payload);
        const Json answer = runCommand(*lib, "A", c.method, c.payload);
        ASSERT_TRUE(answer.contains("error")) << answer.dump();
        EXPECT_NE(answer["error"].get<std::string>().find(c.error), std::string::npos) << answer.dump();
        EXPECT_FALSE(answer.contains("result"));
    }
    EXPECT_EQ(wire(), "");
    const Json refused = runCommand(*lib, "A", "SetOutput", R"({"intOutStateMask": 256})");
    // A refusal raised by the method carries a number offset from kErrorBase and names the method
    // as its source.
    EXPECT_EQ(refused["number"], Json(kErrorBase + 2));
    EXPECT_EQ(refused["source"], Json("vukIOCLib.SetOutput"));
}

}  // namespace
