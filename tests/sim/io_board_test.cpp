// The simulated RUNA and DOMA boards, driven with explicit times: answers,
// output waveforms, edges, keys, display, timers, encoder and control lines.
#include <gtest/gtest.h>

#include "Boards.h"
#include "IOBoard.h"
#include "Net.h"

using namespace kinvora::sim;

namespace {

// One exchange with a board: the command letter, its parameter text and the exact answer expected,
// where an empty answer means the board gives nothing back beyond the bare echo.
struct Exchange {
    char command;
    const char* params;
    const char* answer;
};

// Runs the exchanges in order on one board at time 0.
void expectAnswers(IOBoard& board, std::initializer_list<Exchange> exchanges) {
    // Every exchange runs at time 0, and a failure names the model, the letter and the parameters,
    // so one table can cover many commands.
    for (const auto& e : exchanges)
        EXPECT_EQ(board.handle(e.command, e.params, 0), e.answer)
            << board.model() << " " << e.command << " '" << e.params << "'";
}

// Passes the words of a control line to the board at a given time, 0 by default, and returns
// whether the board accepted the line.
bool ctl(IOBoard& board, std::vector<std::string> words, SimTime now = 0) { return board.control(words, now); }

}  // namespace

// The answer to 'M' must read as at least three words, with the model name as the second word.
TEST(SimIOBoard, IdentifiesItselfByTheSecondWord) {
    for (const char* model : {"RUNA", "DOMA"}) {
        auto board = makeIOBoard(model);
        const std::string info = board->handle('M', "", 0);
        const auto first = info.find(' ');
        ASSERT_NE(first, std::string::npos) << info;
        // Taking four characters works only because both model names are four letters long.
        EXPECT_EQ(info.substr(first + 1, 4), model) << info;
        EXPECT_NE(info.find(' ', first + 1), std::string::npos) << "a firmware word follows: " << info;
    }
}

// Out-of-range cases sit next to values that other tests accept: K 16 works but K 0 and K 17 do
// not, B 255, 12 and 0 work but B 61 and 254 do not, and E 2147483648 is one past the largest
// 32-bit value.
TEST(SimIOBoard, BareEchoForWhatTheBoardDoesNotTake) {
    IOBoard runa(runaModel());
    expectAnswers(runa, {
        // stepper commands, including the identification probes
        {'X', "", ""}, {'V', "19", ""}, {'F', "500 1", ""}, {'S', "", ""}, {'@', "", ""},
        // missing, extra or out-of-range parameters
        {'A', "", ""}, {'A', "2", ""}, {'A', "0 1", ""}, {'A', "x", ""},
        {'I', "1", ""}, {'R', "0", ""}, {'M', "1", ""}, {'C', "0", ""},
        {'K', "0", ""}, {'K', "17", ""}, {'K', "1 2", ""},
        {'B', "61", ""}, {'B', "254", ""}, {'Z', "0", ""}, {'Z', "256", ""},
        {'E', "2147483648", ""}, {'E', "1 2", ""},
    });
    // The same letters that RUNA answers get only the bare echo from DOMA.
    IOBoard doma(domaModel());
    // DOMA has no encoder, backlight or buzzer.
    expectAnswers(doma, {{'E', "", ""}, {'V', "", ""}, {'B', "255", ""}, {'Z', "10", ""}});
}

TEST(SimIOBoard, RejectedCommandsChangeNothing) {
    IOBoard runa(runaModel());
    runa.handle('O', "5", 0);
    runa.handle('L', "0 \"keep\"", 0);
    for (const char* params : {"256", "-1", "", "1 2", "x"}) runa.handle('O', params, 0);
    for (const char* params : {"8 1", "0 2", "0 1 0", "0 1 65536", "0 1 1 0", "0 1 1 1 256", "0 1 1 1 1 1", "0"})
        runa.handle('D', params, 0);
    for (const char* params : {"4", "4 \"x\"", "0 x", "0 \"x", "0 x\"", "-1"}) runa.handle('L', params, 0);
    // Reading at time 10 also shows that no pulse generator was started by any rejected D.
    EXPECT_EQ(runa.outputs(10), 5);
    EXPECT_EQ(runa.displayLine(0), "keep                ");
}

// D sets or clears one output bit: 129 with bit 1 set gives 131, and clearing bit 7 gives 131 -
// 128 = 3.
TEST(SimIOBoard, OutputsFollowOAndSteadyD) {
    IOBoard runa(runaModel());
    expectAnswers(runa, {{'R', "", "0"}, {'O', "129", ""}, {'R', "", "129"}, {'D', "1 1", ""},
                         {'R', "", "131"}, {'D', "7 0", ""}, {'R', "", "3"}});
    // DOMA masks O 255 down to 15, ignores channel 5, and clearing bit 3 gives 15 - 8 = 7.
    IOBoard doma(domaModel());
    // Bits and channels the model lacks are ignored.
    expectAnswers(doma, {{'O', "255", ""}, {'R', "", "15"}, {'D', "5 0", ""}, {'R', "", "15"},
                         {'D', "3 0", ""}, {'R', "", "7"}});
}

// Every case drives channel 3, so a high output reads as "8"; the parameters are channel, starting
// level, first time in ms, optional second time in ms and optional count of periods.
TEST(SimIOBoard, PulseGeneratorsRunOnTheClock) {
    struct Sample { SimTime at; bool level; };
    struct Case {
        const char* params;
        std::vector<Sample> samples;
    } cases[] = {
        // single pulse: 1 for 250 ms, then 0 for good
        {"3 1 250", {{0.0, true}, {0.249, true}, {0.251, false}, {100.0, false}}},
        // inverted single pulse
        {"3 0 100", {{0.0, false}, {0.099, false}, {0.101, true}, {50.0, true}}},
        // square wave 100 high / 300 low, endless
        {"3 1 100 300", {{0.05, true}, {0.15, false}, {0.39, false}, {0.41, true}, {1000.05, true}, {1000.2, false}}},
        // train of 2 periods of 100 / 100 starting low, then high for good
        {"3 0 100 100 2", {{0.05, false}, {0.15, true}, {0.25, false}, {0.35, true}, {0.45, true}, {9.0, true}}},
        // a train of 0 periods goes to the other level at once
        {"3 1 100 100 0", {{0.0, false}, {0.15, false}}},
    };
    // For "3 1 100 300" the period is 400 ms, so at 1000.05 s the phase is 50 ms and the output is
    // high; for "3 0 100 100 2" the second period ends at 0.4 s and the output then stays high.
    for (const auto& c : cases) {
        IOBoard runa(runaModel());
        // Each case gets a fresh board with its generator started at time 0.
        runa.handle('D', c.params, 0.0);
        for (const auto& s : c.samples)
            EXPECT_EQ(runa.handle('R', "", s.at), s.level ? "8" : "0") << c.params << " at " << s.at;
    }
}

// With the generator restarted at 1.0 s, 1.2 s falls at the start of a high half-period, so
// reading 0 shows that the later O 0 stopped it.
TEST(SimIOBoard, NewOutputCommandsReplaceAGenerator) {
    IOBoard runa(runaModel());
    runa.handle('D', "0 1 100 100", 0);
    EXPECT_TRUE(runa.outputRunning(0, 0.5));
    runa.handle('D', "0 1", 0.5);
    EXPECT_EQ(runa.outputs(0.65), 1);
    runa.handle('D', "0 1 100 100", 1.0);
    runa.handle('O', "0", 1.05);
    EXPECT_EQ(runa.outputs(1.2), 0);
    EXPECT_FALSE(runa.outputRunning(0, 1.2));
}

// kill holds each running generator at the level it has at that moment, so channel 0 stays high
// long after, while channel 1 was already steady low and adds nothing.
TEST(SimIOBoard, EscStopsGeneratorsAtTheirLevel) {
    IOBoard runa(runaModel());
    runa.handle('D', "0 1 100 100", 0);
    runa.handle('D', "1 1 100 100", 0);
    runa.handle('D', "1 0", 0);  // channel 1 steady low again
    runa.kill(0.05);             // channel 0 is high at 50 ms
    EXPECT_EQ(runa.outputs(0.15), 1);
    EXPECT_EQ(runa.outputs(7.15), 1);
}

// C answers two masks, rising edges then falling edges, and clears both once read. Inputs 3 and 0
// rose, giving 9, and input 0 fell, giving 1. Going from 8 to 5, inputs 0 and 2 rise (5) and input
// 3 falls (8).
TEST(SimIOBoard, EdgesSinceTheLastReadThenForgotten) {
    IOBoard runa(runaModel());
    EXPECT_EQ(runa.handle('C', "", 0), "0 0");
    ASSERT_TRUE(ctl(runa, {"input", "3", "1"}));
    ASSERT_TRUE(ctl(runa, {"input", "0", "1"}));
    ASSERT_TRUE(ctl(runa, {"input", "0", "0"}));  // rose and fell
    EXPECT_EQ(runa.handle('I', "", 0), "8");
    EXPECT_EQ(runa.handle('C', "", 0), "9 1");
    EXPECT_EQ(runa.handle('C', "", 0), "0 0");
    ASSERT_TRUE(ctl(runa, {"inputs", "5"}));  // 3 falls, 0 and 2 rise
    EXPECT_EQ(runa.handle('C', "", 0), "5 8");
    ASSERT_TRUE(ctl(runa, {"input", "2", "1"}));  // already high: no edge
    EXPECT_EQ(runa.handle('C', "", 0), "0 0");
    EXPECT_EQ(runa.handle('I', "", 0), "5");
}

TEST(SimIOBoard, AnalogLevels) {
    IOBoard doma(domaModel());
    ASSERT_TRUE(ctl(doma, {"analog", "0", "128"}));
    ASSERT_TRUE(ctl(doma, {"analog", "1", "255"}));
    expectAnswers(doma, {{'A', "0", "128"}, {'A', "1", "255"}});
}

// A bare K hands out one key, and K n hands out up to n of the oldest keys. Of the 18 keys sent, G
// and H do not fit in the 16-key buffer.
TEST(SimIOBoard, KeysAreHandedOutOldestFirstAndRemoved) {
    IOBoard runa(runaModel());
    EXPECT_EQ(runa.handle('K', "", 0), "");
    ASSERT_TRUE(ctl(runa, {"key", "5"}));
    ASSERT_TRUE(ctl(runa, {"key", "12#*"}));
    expectAnswers(runa, {{'K', "", "5"}, {'K', "2", "12"}, {'K', "16", "#*"}, {'K', "16", ""}});
    // The buffer holds 16 keys; more are lost.
    ASSERT_TRUE(ctl(runa, {"key", "0123456789ABCDEFGH"}));
    EXPECT_EQ(runa.handle('K', "16", 0), "0123456789ABCDEF");
    EXPECT_EQ(runa.handle('K', "", 0), "");
}

// L takes a line number and a quoted text. Inner quotes are kept, and the text is padded or cut to
// the width. L with only a line number blanks that line, and a bare L blanks every line.
TEST(SimIOBoard, DisplayKeepsItsLines) {
    IOBoard runa(runaModel());
    expectAnswers(runa, {{'L', "1 \"Ready\"", ""}, {'L', "0 \"say \"hi\" now\"", ""},
                         {'L', "3 \"0123456789012345678901234\"", ""}, {'L', "2 \"\"", ""}});
    EXPECT_EQ(runa.displayLine(0), "say \"hi\" now        ");
    EXPECT_EQ(runa.displayLine(1), "Ready               ");
    EXPECT_EQ(runa.displayLine(2), std::string(20, ' '));
    EXPECT_EQ(runa.displayLine(3), "01234567890123456789");
    runa.handle('L', "1", 0);
    EXPECT_EQ(runa.displayLine(1), std::string(20, ' '));
    EXPECT_EQ(runa.displayLine(3), "01234567890123456789");
    runa.handle('L', "", 0);
    EXPECT_EQ(runa.displayLine(3), std::string(20, ' '));

    IOBoard doma(domaModel());
    doma.handle('L', "1 \"0123456789ABCDEFGH\"", 0);
    EXPECT_EQ(doma.displayLine(1), "0123456789ABCDEF");
    doma.handle('L', "2 \"none\"", 0);  // DOMA has two lines only
    EXPECT_EQ(doma.displayLine(0), std::string(16, ' '));
}

// B 255 stays on, B 0 switches off, and other B values are seconds (12 s from time 10 ends between
// 21.9 and 22.1). The Z value is in tenths of a second (15 from 100 ends near 101.5).
TEST(SimIOBoard, BacklightAndBuzzerTimers) {
    IOBoard runa(runaModel());
    EXPECT_FALSE(runa.backlightOn(0));
    runa.handle('B', "255", 0);
    EXPECT_TRUE(runa.backlightOn(1e6));
    runa.handle('B', "12", 10);
    EXPECT_TRUE(runa.backlightOn(21.9));
    EXPECT_FALSE(runa.backlightOn(22.1));
    runa.handle('B', "255", 30);
    runa.handle('B', "0", 31);
    EXPECT_FALSE(runa.backlightOn(31));

    runa.handle('Z', "15", 100);
    EXPECT_TRUE(runa.buzzerOn(101.49));
    EXPECT_FALSE(runa.buzzerOn(101.51));
}

// "encoder n" adds n counts at once, "encoder n s" spreads them over s seconds, and spin sets a
// steady rate that V reports. Trace: 250, then -100 over 2 s reads 200 after 1 s and 150 once
// done, then 1000/s for 1.5 s gives 1650. After the preset of -5000 at 22 s, one more second gives
// -4000.
TEST(SimIOBoard, EncoderTurnsSpinsAndPresets) {
    IOBoard runa(runaModel());
    EXPECT_EQ(runa.handle('E', "", 0), "0");
    ASSERT_TRUE(ctl(runa, {"encoder", "250"}, 0));  // at once
    EXPECT_EQ(runa.handle('E', "", 0), "250");
    EXPECT_EQ(runa.handle('V', "", 0), "0");
    ASSERT_TRUE(ctl(runa, {"encoder", "-100", "2"}, 10));  // -50 counts per second for 2 s
    EXPECT_EQ(runa.handle('E', "", 11), "200");
    EXPECT_EQ(runa.handle('V', "", 11), "-50");
    EXPECT_EQ(runa.handle('E', "", 20), "150");
    EXPECT_EQ(runa.handle('V', "", 20), "0");
    ASSERT_TRUE(ctl(runa, {"spin", "1000"}, 20));
    EXPECT_EQ(runa.handle('E', "", 21.5), "1650");
    EXPECT_EQ(runa.handle('V', "", 21.5), "1000");
    EXPECT_EQ(runa.handle('E', "-5000", 22), "");  // preset, counts on from there
    EXPECT_EQ(runa.handle('E', "", 23), "-4000");
    ASSERT_TRUE(ctl(runa, {"spin", "0"}, 23));
    EXPECT_EQ(runa.handle('E', "", 99), "-4000");
    // The 32-bit counter wraps around.
    runa.handle('E', "2147483647", 100);
    ctl(runa, {"encoder", "2"}, 100);
    EXPECT_EQ(runa.handle('E', "", 100), "-2147483647");
}

// After reset, outputs, edges, keys, encoder, display and backlight are back at power-on. The
// input level (I = 2) and analog channel 1 keep their values because they belong to the outside
// world.
TEST(SimIOBoard, ResetGoesBackToPowerOnButKeepsTheOutsideWorld) {
    IOBoard runa(runaModel());
    runa.handle('O', "255", 0);
    runa.handle('D', "0 1 100 100", 0);
    runa.handle('L', "0 \"x\"", 0);
    runa.handle('B', "255", 0);
    runa.handle('E', "77", 0);
    ctl(runa, {"key", "9"});
    ctl(runa, {"input", "1", "1"});
    ctl(runa, {"analog", "1", "40"});
    runa.reset(1);
    expectAnswers(runa, {{'R', "", "0"}, {'C', "", "0 0"}, {'K', "", ""}, {'E', "", "0"},
                         {'I', "", "2"}, {'A', "1", "40"}});
    EXPECT_EQ(runa.outputs(1.05), 0);
    EXPECT_EQ(runa.displayLine(0), std::string(20, ' '));
    EXPECT_FALSE(runa.backlightOn(1));
}

// Refused lines include an unknown verb, a wrong number of words, an out-of-range channel, level
// or value, non-numbers and a negative duration. DOMA also refuses input 4, encoder and spin.
TEST(SimIOBoard, ControlLinesThatDoNotFit) {
    IOBoard runa(runaModel());
    IOBoard doma(domaModel());
    const std::vector<std::vector<std::string>> bad = {
        {"press", "5"}, {"key"}, {"key", "1", "2"}, {"input", "8", "1"}, {"input", "0", "2"},
        {"inputs", "256"}, {"analog", "2", "0"}, {"analog", "0", "256"}, {"encoder", "x"},
        {"encoder", "5", "-1"}, {"spin", "fast"},
    };
    for (const auto& words : bad) EXPECT_FALSE(runa.control(words, 0)) << words[0];
    EXPECT_FALSE(doma.control({"input", "4", "1"}, 0));
    EXPECT_FALSE(doma.control({"encoder", "5"}, 0));
    EXPECT_FALSE(doma.control({"spin", "5"}, 0));
}

// On the net, the second word of a control line picks the board by address. The reply is empty
// when the board accepts and non-empty when it refuses, and an answer follows the echoed frame.
TEST(SimIOBoard, ControlLinesReachTheAddressedBoard) {
    Net net(Wiring::RS485);
    net.addBoard(makeIOBoard("RUNA"), 'c');
    net.addBoard(makeIOBoard("DOMA"), 'D');
    EXPECT_EQ(net.control("key c 5", 0), "");
    EXPECT_EQ(net.control("analog D 0 128", 0), "");
    EXPECT_NE(net.control("encoder D 250", 0), "");
    std::vector<Outgoing> out;
    net.receive("cK \nDA 0\n", 0, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].bytes, "cK 5\n");
    EXPECT_EQ(out[1].bytes, "DA 0 128\n");
}
