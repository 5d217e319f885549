// How CIOController reads what a board answers: a board that says whatever
// the test wants, and a table of answers with the outputs and results they
// must give. Also failed transactions, and the numeric-text rules on their own.
#include <gtest/gtest.h>

#include <functional>

#include "CIOControllerCommon.h"
#include "ScriptedBoard.h"
#include "SimFixture.h"
#include "kinvora/CIOController.h"

using namespace kinvora;

namespace {

using test::ScriptedBoard;

// answer(command, text) scripts what the board replies to a command letter, and sim->control
// switches its faults.
class IOAnswers : public test::ScriptedBoardTest {
protected:
    CIOController& io() { return *lib->IOController(); }
};

// A read: sends `command`, returns the result, and the outputs as text
// (several joined by "|"), starting from stale values to show they are reset.
struct Read {
    // The letter whose answer a case scripts before call runs; kFirstKey and kKeys share 'K'.
    char command;
    std::function<std::pair<Result, std::string>(CIOController&)> call;
};

// "stale" shows whether a string output is cleared: a failed read must leave "", not the old text.
const Read kDevInfo{'M', [](CIOController& io) {
                        std::string s = "stale";
                        auto r = io.GetDevInfo(s);
                        return std::make_pair(r, s);
                    }};
// No case expects 99, so a value left unchanged shows up as a failure.
const Read kInput{'I', [](CIOController& io) {
                      int16_t v = 99;
                      auto r = io.GetInput(v);
                      return std::make_pair(r, std::to_string(v));
                  }};
// Both outputs are joined by '|', so a failed read must reset both to "0|0".
const Read kChange{'C', [](CIOController& io) {
                       int16_t rise = 99, fall = 99;
                       auto r = io.GetInputChange(rise, fall);
                       return std::make_pair(r, std::to_string(rise) + "|" + std::to_string(fall));
                   }};
const Read kAnalog{'A', [](CIOController& io) {
                       int16_t v = 99;
                       auto r = io.GetAnalogInput(v, "A", 1);
                       return std::make_pair(r, std::to_string(v));
                   }};
const Read kOutput{'R', [](CIOController& io) {
                       int16_t v = 99;
                       auto r = io.GetOutput(v);
                       return std::make_pair(r, std::to_string(v));
                   }};
const Read kFirstKey{'K', [](CIOController& io) {
                         std::string s = "stale";
                         auto r = io.GetFirstKey(s);
                         return std::make_pair(r, s);
                     }};
const Read kKeys{'K', [](CIOController& io) {
                     std::string s = "stale";
                     auto r = io.GetKeyboardBuffer(s, "A", 16);
                     return std::make_pair(r, s);
                 }};
const Read kPosition{'E', [](CIOController& io) {
                         int32_t v = 99;
                         auto r = io.GetEncoderPosition(v);
                         return std::make_pair(r, std::to_string(v));
                     }};
const Read kSpeed{'V', [](CIOController& io) {
                      int32_t v = 99;
                      auto r = io.GetEncoderSpeed(v);
                      return std::make_pair(r, std::to_string(v));
                  }};

// read refers to one of the namespace-scope Reads, which live for the whole program. result is
// compared as a Result.
struct AnswerCase {
    const char* what;
    const Read& read;
    const char* answer;
    int32_t result;
    const char* outputs;
};

}  // namespace

// Each row scripts one answer, then checks the result and outputs: 0 with the parsed value, or -4
// with the outputs reset to 0 or "".
TEST_F(IOAnswers, AnswersBecomeOutputsOrMinusFour) {
    // Traced from the rows: "2.5" gives 2 and "3.5" gives 4, so halves round to even. Input
    // accepts "7 ", but change rejects "5 2 ".
    const AnswerCase cases[] = {
        {"info text", kDevInfo, "Vuk RUNA FW1.0", 0, "Vuk RUNA FW1.0"},
        {"info empty", kDevInfo, "", -4, ""},
        {"input", kInput, "5", 0, "5"},
        {"input empty", kInput, "", -4, "0"},
        {"input text", kInput, "five", -4, "0"},
        {"input trailing blank", kInput, "7 ", 0, "7"},
        {"input two numbers", kInput, "7 8", -4, "0"},
        {"input fraction rounds half to even", kInput, "2.5", 0, "2"},
        {"input fraction rounds", kInput, "3.5", 0, "4"},
        {"input negative", kInput, "-32768", 0, "-32768"},
        // A number beyond 16 bits cannot be read: -4, not a crash or a wrapped value.
        {"input too large", kInput, "32768", -4, "0"},
        {"input huge", kInput, "99999999999999999999999", -4, "0"},
        {"change", kChange, "5 2", 0, "5|2"},
        {"change one number", kChange, "5", -4, "0|0"},
        {"change empty", kChange, "", -4, "0|0"},
        {"change three numbers", kChange, "5 2 3", -4, "0|0"},
        {"change first not numeric", kChange, "x 2", -4, "0|0"},
        {"change second empty", kChange, "5 ", -4, "0|0"},
        {"change too large", kChange, "5 70000", -4, "0|0"},
        {"change double space", kChange, "5  2", -4, "0|0"},
        {"change trailing space", kChange, "5 2 ", -4, "0|0"},
        {"analog", kAnalog, "128", 0, "128"},
        {"analog empty", kAnalog, "", -4, "0"},
        {"output", kOutput, "255", 0, "255"},
        {"output junk", kOutput, "12a", -4, "0"},
        {"first key", kFirstKey, "7", 0, "7"},
        {"first key two chars", kFirstKey, "12", -4, ""},
        {"first key none", kFirstKey, "", -4, ""},
        {"keys", kKeys, "12#*", 0, "12#*"},
        {"keys none", kKeys, "", -4, ""},
        {"position", kPosition, "-2147483648", 0, "-2147483648"},
        {"position highest", kPosition, "2147483647", 0, "2147483647"},
        {"position too large", kPosition, "2147483648", -4, "0"},
        {"position text", kPosition, "E", -4, "0"},
        {"speed", kSpeed, "-250", 0, "-250"},
        {"speed empty", kSpeed, "", -4, "0"},
    };
    // The rows run in order against one board, and a failing row is reported by its what text.
    for (const auto& c : cases) {
        answer(c.read.command, c.answer);
        const auto [result, outputs] = c.read.call(io());
        EXPECT_EQ(result, Result(c.result)) << c.what;
        EXPECT_EQ(outputs, c.outputs) << c.what;
    }
}

TEST_F(IOAnswers, FailedTransactions) {
    // A reply without LF times out (-3): GetDevInfo keeps that code.
    answer('M', "Vuk RUNA FW1.0");
    // 'I' is scripted so the read under no-echo has a reply whose echo is dropped.
    answer('I', "5");
    // control returns "" on success, as each ASSERT_EQ here requires.
    ASSERT_EQ(sim->control("fault no-lf on"), "");
    // The -3 from a reply without LF reaches the caller unchanged, and the info string is cleared.
    EXPECT_EQ(kDevInfo.call(io()), std::make_pair(Result(-3), std::string()));
    // A reply without the echo: the numeric reads see no answer at all.
    ASSERT_EQ(sim->control("fault clear"), "");
    // The faults are cleared first, so no-lf and no-echo are never both on.
    ASSERT_EQ(sim->control("fault no-echo on"), "");
    // A missing echo gives -4, the same code as an unreadable answer, and resets the input to 0.
    EXPECT_EQ(kInput.call(io()), std::make_pair(Result(-4), std::string("0")));
    ASSERT_EQ(sim->control("fault clear"), "");

    // With the port closed, GetDevInfo gives -1 and every numeric read gives -4.
    lib->setCOMPortOpen(false);
    const std::pair<const char*, const Read*> closed[] = {
        {"info", &kDevInfo}, {"input", &kInput}, {"change", &kChange}, {"analog", &kAnalog},
        {"output", &kOutput}, {"first key", &kFirstKey}, {"keys", &kKeys}, {"position", &kPosition},
        {"speed", &kSpeed},
    };
    for (const auto& [what, read] : closed) {
        const auto [result, outputs] = read->call(io());
        EXPECT_EQ(result, Result(read == &kDevInfo ? -1 : -4)) << what;
        // Each output must be reset, not left at its starting "stale" or 99.
        EXPECT_TRUE(outputs == "" || outputs == "0" || outputs == "0|0") << what << ": " << outputs;
    }
    // The calls run while the array is initialized, in order and with the port closed. Each must
    // return -1.
    const std::pair<const char*, Result> writes[] = {
        {"SetOutput", io().SetOutput("A", 1)},       {"PulseGen", io().PulseGen()},
        {"ClearDisplay", io().ClearDisplay()},       {"Backlight", io().Backlight()},
        {"SetEncoderPosition", io().SetEncoderPosition()},
    };
    for (const auto& [what, result] : writes) EXPECT_EQ(result, Result(-1)) << what;
}

// toInt16 allows blanks and tabs around the number and one sign, and rounds fractions half to
// even. For example, "32767.4" gives 32767, but "32767.5" rounds to 32768, which is out of range,
// so it gives nullopt.
TEST(IONumericText, ReadsLikeTheBoardsWriteNumbers) {
    struct Case { const char* text; std::optional<int16_t> value; } cases[] = {
        {"0", 0}, {"255", 255}, {"+12", 12}, {"-7", -7}, {"  42  ", 42}, {"\t3", 3},
        {"1.5", 2}, {"0.5", 0}, {"-2.5", -2}, {".5", 0}, {"5.", 5},
        {"32767", 32767}, {"-32768", -32768}, {"32767.4", 32767},
        {"", std::nullopt}, {" ", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt},
        {"1 2", std::nullopt}, {"1,5", std::nullopt}, {"1e3", std::nullopt}, {"0x10", std::nullopt},
        {"--1", std::nullopt}, {"1.2.3", std::nullopt}, {"32767.5", std::nullopt}, {"-32769", std::nullopt},
        {"12\r", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ioc::toInt16(c.text), c.value) << "'" << c.text << "'";
    // toInt32 takes the full 32-bit range. One past INT32_MAX gives nullopt rather than a wrapped
    // value.
    EXPECT_EQ(ioc::toInt32("-2147483648"), INT32_MIN);
    EXPECT_EQ(ioc::toInt32("2147483647"), INT32_MAX);
    EXPECT_EQ(ioc::toInt32("2147483648"), std::nullopt);
}
