// Bad input thrown at the simulated line and boards: random byte streams,
// half frames, resets and resyncs from the host, and random control lines,
// all in-process and on a clock the test moves. Nothing may crash or hang,
// replies stay in proportion to what was sent, and the boards keep their
// read-outs within their limits. Seeded, so every run is the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Boards.h"
#include "IOBoard.h"
#include "Net.h"
#include "RandomText.h"
#include "Server.h"

using namespace kinvora::sim;
using kinvora::test::RandomText;

namespace {

// Longest answer a board gives to one frame (parameter list, key buffer...).
constexpr std::size_t kLongestAnswer = 64;

std::unique_ptr<Net> fullNet(Wiring wiring) {
    ServerOptions o;
    o.wiring = wiring;
    o.boards = wiring == Wiring::RS232 ? "KRO,VAKT,RUNA,DOMA" : "A=KRO,B=VAKT,C=RUNA,D=DOMA";
    return makeNet(o);
}

// A parameter text as a host might garble it.
std::string randomParams(RandomText& rnd) {
    switch (rnd.number(0, 4)) {
    case 0:
        return "";
    case 1:
        return rnd.numberish();
    case 2:
        return std::to_string(rnd.number(INT64_MIN / 2, INT64_MAX / 2));
    case 3:
        return std::to_string(rnd.number(-300, 300)) + " " + std::to_string(rnd.number(-300, 70000)) + " " +
               rnd.numberish();
    default:
        return "1 \"" + rnd.bytes(static_cast<std::size_t>(rnd.number(0, 40))) + "\"";
    }
}

// Some bytes from the host: frames to present and absent addresses,
// resets, address hand-outs, resyncs, ESC, or plain junk.
std::string randomBytes(RandomText& rnd) {
    switch (rnd.number(0, 9)) {
    case 0:
        return rnd.bytes(static_cast<std::size_t>(rnd.number(0, 64)));
    case 1:
        return "\x03";
    case 2:
        return "\n" + std::string(1, rnd.pick(std::string_view("Aa\x7f\xff\x00 ", 6)));
    case 3:
        return "\x11\r \n";
    case 4:
        return "\x1b \n";
    case 5:
        return rnd.from("ABCDEZa\n ", static_cast<std::size_t>(rnd.number(1, 8)));
    default: {
        std::string frame(1, rnd.pick("ABCDEa"));
        frame += rnd.pick("@AaBDEFHIKMmORST+-VWXZ^]CLKMIEV?\x1b\n");
        if (rnd.chance(70)) frame += ' ';
        frame += randomParams(rnd);
        if (rnd.chance(90)) frame += '\n';
        return frame;
    }
    }
}

// A control line: board verbs and faults, with arguments of any size.
std::string randomControl(RandomText& rnd) {
    static const std::vector<std::string> verbs = {"key",  "input",  "inputs", "analog", "encoder",
                                                   "spin", "limits", "place",  "fault",  "nonsense"};
    static const std::vector<std::string> faults = {"junk",   "no-lf", "no-echo", "delay",
                                                    "hangup", "clear", "bogus"};
    static const std::vector<std::string> values = {"on",
                                                    "off",
                                                    "0",
                                                    "-1",
                                                    "1e400",
                                                    "nan",
                                                    "inf",
                                                    "-inf",
                                                    "1e308",
                                                    "2147483647",
                                                    "-2147483648",
                                                    "99999999999999999999",
                                                    "0.001",
                                                    "",
                                                    "1099511627776"};
    const std::string verb = rnd.pick(verbs);
    std::string line = verb;
    if (verb == "fault") {
        const std::string what = rnd.pick(faults);
        line += " " + what;
        // Hang-ups are rare: a hung line takes nothing more.
        if (what == "hangup" && rnd.chance(80)) return "fault clear";
    } else {
        line += " " + std::string(1, rnd.pick("ABCDZ"));
    }
    const auto args = rnd.number(0, 3);
    for (int64_t i = 0; i < args; ++i)
        line += " " + (rnd.chance(50)   ? rnd.pick(values)
                       : rnd.chance(50) ? rnd.numberish()
                                        : std::to_string(rnd.number(-1000, 1000)));
    if (rnd.chance(5)) line = rnd.bytes(static_cast<std::size_t>(rnd.number(0, 30)));
    return line;
}

// Read-outs of an I/O board within its model's limits.
void expectSaneIOBoard(const IOBoard& b, SimTime now, const std::string& where) {
    EXPECT_LE(b.keys().size(), IOBoard::kKeyBufferSize) << where;
    EXPECT_GE(b.outputs(now), 0) << where;
    EXPECT_LT(b.outputs(now), 1 << b.traits().outputs) << where;
    EXPECT_GE(b.inputs(), 0) << where;
    EXPECT_LT(b.inputs(), 1 << b.traits().inputs) << where;
    for (int line = 0; line < b.traits().lines; ++line)
        EXPECT_EQ(b.displayLine(line).size(), static_cast<std::size_t>(b.traits().columns)) << where;
    for (int channel = 0; channel < 2; ++channel) {
        EXPECT_GE(b.analog(channel), 0) << where;
        EXPECT_LE(b.analog(channel), 255) << where;
    }
}

TEST(SimRobustness, RandomBytesAndControlLinesNeverUpsetTheLine) {
    for (Wiring wiring : {Wiring::RS232, Wiring::RS485}) {
        RandomText rnd(wiring == Wiring::RS232 ? 1001 : 2002);
        auto net = fullNet(wiring);
        SimTime now = 100.0;
        std::size_t received = 0, sent = 0, frames = 0;
        for (int i = 0; i < 6000; ++i) {
            const std::string where = (wiring == Wiring::RS232 ? "rs232 " : "rs485 ") + std::to_string(i);
            now += rnd.chance(2) ? static_cast<double>(rnd.number(1, 10))
                                 : static_cast<double>(rnd.number(0, 50)) / 1000.0;
            if (rnd.chance(15)) {
                std::string reply;
                ASSERT_NO_THROW(reply = net->control(randomControl(rnd), now)) << where;
                continue;
            }
            const std::string bytes = randomBytes(rnd);
            std::vector<Outgoing> out;
            ASSERT_NO_THROW(net->receive(bytes, now, out)) << where;
            // Every byte is echoed once at most (a frame may span several
            // calls), plus one answer per frame or an address hand-out.
            received += bytes.size();
            frames += static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
            for (const auto& o : out) {
                sent += o.bytes.size();
                EXPECT_TRUE(std::isfinite(o.at)) << where;
                EXPECT_GE(o.at, now) << where;
            }
            EXPECT_LE(sent, received + (frames + 1) * (kLongestAnswer + 4)) << where;
            for (const auto& b : net->boards())
                if (auto* io = dynamic_cast<const IOBoard*>(b.get())) expectSaneIOBoard(*io, now, where);
            if (net->hungUp()) {
                net = fullNet(wiring);  // a new line, as after replugging
                received = sent = frames = 0;
            }
        }
        // The wire record stays bounded however much was sent.
        EXPECT_LE(net->takeWire().size(), std::size_t{1} << 20);
    }
}

// The boards on their own, every command letter with any parameter text.
TEST(SimRobustness, BoardsTakeAnyCommandAndParameterText) {
    RandomText rnd(77);
    for (const char* model : {"KRO", "VAKT", "RUNA", "DOMA"}) {
        auto board = makeBoard(model);
        ASSERT_TRUE(board);
        SimTime now = 5.0;
        for (int i = 0; i < 5000; ++i) {
            const std::string where = std::string(model) + " " + std::to_string(i);
            now += static_cast<double>(rnd.number(0, 200)) / 1000.0;
            const char command = static_cast<char>(rnd.chance(80) ? rnd.pick("@AaBDEFHIKMmORST+-VWXZ^]CLKMIEVR")
                                                                  : static_cast<char>(rnd.number(0, 255)));
            std::string params = randomParams(rnd);
            if (rnd.chance(5)) params = rnd.from("0123456789 -+", static_cast<std::size_t>(rnd.number(100, 3000)));
            std::string answer;
            ASSERT_NO_THROW(answer = board->handle(command, params, now)) << where;
            EXPECT_LE(answer.size(), kLongestAnswer) << where << " " << command << " '" << params << "'";
            if (rnd.chance(3)) {
                ASSERT_NO_THROW(board->kill(now)) << where;
            }
            if (rnd.chance(1)) {
                ASSERT_NO_THROW(board->reset(now)) << where;
            }
            if (rnd.chance(10)) {
                std::vector<std::string> words = {rnd.pick(std::vector<std::string>{
                    "key", "input", "inputs", "analog", "encoder", "spin", "limits", "place", ""})};
                const auto n = rnd.number(0, 3);
                for (int64_t k = 0; k < n; ++k)
                    words.push_back(rnd.chance(50) ? rnd.numberish()
                                                   : std::to_string(rnd.number(INT64_MIN, INT64_MAX)));
                ASSERT_NO_THROW(board->control(words, now)) << where;
            }
            if (auto* io = dynamic_cast<const IOBoard*>(board.get())) expectSaneIOBoard(*io, now, where);
        }
    }
}

// Fault values a clock cannot hold are refused: a reply due at a time that is
// not a number, infinite or in the past, or a frame count beyond the counter.
TEST(SimRobustness, FaultValuesOutsideTheClockAreRefused) {
    auto net = fullNet(Wiring::RS232);
    std::vector<Outgoing> out;
    net->receive("AZ \n", 10.0, out);  // one frame seen: the hang-up count starts above 0
    for (const char* value : {"nan", "inf", "-inf", "-1", "1e308", "86401"})
        EXPECT_EQ(net->control(std::string("fault delay ") + value, 10.0), std::string("bad fault value: ") + value);
    for (const char* value : {"2147483647", "-1", "-2147483648"})
        EXPECT_EQ(net->control(std::string("fault hangup ") + value, 10.0), std::string("bad fault value: ") + value);
    EXPECT_EQ(net->faults.delaySeconds, 0);
    EXPECT_EQ(net->faults.hangupAfter, -1);
    // Sound values still work.
    ASSERT_EQ(net->control("fault delay 2.5", 10.0), "");
    ASSERT_EQ(net->control("fault hangup 1", 10.0), "");
    out.clear();
    net->receive("AZ \n", 20.0, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].at, 22.5);
    EXPECT_TRUE(net->hungUp());
}

// A knob that has counted far beyond 64 bits still reads as the wrapped
// 32-bit counter.
TEST(SimRobustness, EncoderCounterWrapsHoweverFarItHasCounted) {
    auto board = makeBoard("RUNA");
    ASSERT_TRUE(board->control({"spin", "10000000"}, 0.0));
    // 1e19 counts: 1e19 mod 2^32 is 2313682944, which reads as -1981284352.
    EXPECT_EQ(board->handle('E', "", 1e12), "-1981284352");
    EXPECT_EQ(board->handle('V', "", 1e12), "10000000");
}

}  // namespace
