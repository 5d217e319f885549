// One reading of the numbers boards answer, for both command sets: the same
// answer text gives the same result and value through a stepper read-back and
// an I/O read-back. Boards write plain decimals; anything else is unreadable.
#include <gtest/gtest.h>

#include <optional>

#include "ScriptedBoard.h"
#include "kinvora/CIOController.h"
#include "kinvora/CStepper.h"

using namespace kinvora;

namespace {

class AnswerGrammar : public test::ScriptedBoardTest {};

}  // namespace

TEST_F(AnswerGrammar, BothCommandSetsReadAnswersAlike) {
    struct Case { const char* text; std::optional<int> value; } cases[] = {
        {"5", 5}, {" +5 ", 5}, {"\t17", 17}, {"1.5", 2}, {"2.5", 2}, {"-0", 0}, {".5", 0}, {"7.", 7},
        {"1e1", std::nullopt}, {"1E1", std::nullopt}, {"0x10", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"", std::nullopt}, {"5 6", std::nullopt}, {"1,5", std::nullopt},
        {"--5", std::nullopt}, {"5e", std::nullopt},
    };
    auto& stepper = *lib->Stepper();
    auto& io = *lib->IOController();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("answer '") + c.text + "'");
        answer('A', c.text);  // the KRO's movement word, whose low bits are its port
        answer('I', c.text);
        answer('E', c.text);
        const Result expected = c.value ? 0 : -4;

        int16_t port = 99;
        EXPECT_EQ(stepper.GetPort(port, "A", eBoard_KRO), expected);
        EXPECT_EQ(port, c.value ? *c.value & 31 : -1);

        int16_t inputs = 99;
        EXPECT_EQ(io.GetInput(inputs), expected);
        EXPECT_EQ(inputs, c.value.value_or(0));

        int32_t position = 99;
        EXPECT_EQ(io.GetEncoderPosition(position), expected);
        EXPECT_EQ(position, c.value.value_or(0));
    }
}
