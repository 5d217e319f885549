// CIOController against simulated RUNA and DOMA boards that a person acts on
// through control lines: what the library reads is what happened.
#include <gtest/gtest.h>

#include "IOBoard.h"
#include "SimFixture.h"
#include "kinvora/CIOController.h"

using namespace kinvora;

namespace {

// RS485: RUNA at A, DOMA at c.
class IOBoards : public test::SimTest {
protected:
    // Address-to-model pairs: RUNA answers at "A" and DOMA at "c" on one RS485 line.
    void SetUp() override { startNet(test::multidrop("A=RUNA,c=DOMA")); }
    CIOController& io() { return *lib->IOController(); }
    // Control replies are empty on success; an ASSERT failure inside this helper returns only from
    // act, not from the calling test.
    void act(const std::string& line) { ASSERT_EQ(sim->control(line), "") << line; }
    // Reads the text the board holds for a display line; the cast relies on the board at that
    // address being an IOBoard.
    std::string displayLine(char address, int line) {
        return sim->withNet([&](sim::Net& n) {
            return static_cast<sim::IOBoard*>(n.board(address))->displayLine(line);
        });
    }
};

}  // namespace

// The model is the four characters after the first space of the device info text.
TEST_F(IOBoards, IdentifyByTheSecondWord) {
    for (const auto& [address, model] : {std::pair{"A", "RUNA"}, std::pair{"c", "DOMA"}}) {
        std::string info;
        ASSERT_EQ(io().GetDevInfo(info, address), Result(0));
        const auto first = info.find(' ');
        ASSERT_NE(first, std::string::npos);
        EXPECT_EQ(info.substr(first + 1, 4), model);
    }
}

// Bits 0 and 7 go high and bit 0 goes low again, so the state is 128, the rises are 1 + 128 = 129
// and the falls are 1; a second read gives 0 and 0 because edges are cleared when they are read.
TEST_F(IOBoards, InputsEdgesAndAnalogLevels) {
    act("input A 0 1");
    act("input A 7 1");
    act("input A 0 0");
    act("analog c 1 128");
    int16_t state = 0, rise = 0, fall = 0, level = 0;
    EXPECT_EQ(io().GetInput(state, "A"), Result(0));
    EXPECT_EQ(state, 128);
    EXPECT_EQ(io().GetInputChange(rise, fall, "A"), Result(0));
    EXPECT_EQ(rise, 129);
    EXPECT_EQ(fall, 1);
    EXPECT_EQ(io().GetInputChange(rise, fall, "A"), Result(0));
    EXPECT_EQ(rise, 0);
    EXPECT_EQ(fall, 0);
    EXPECT_EQ(io().GetAnalogInput(level, "c", 1), Result(0));
    EXPECT_EQ(level, 128);
}

TEST_F(IOBoards, KeysComeOnceInTheOrderPressed) {
    act("key c 5");
    act("key c 9#");
    std::string key, keys;
    EXPECT_EQ(io().GetFirstKey(key, "c"), Result(0));
    EXPECT_EQ(key, "5");
    EXPECT_EQ(io().GetKeyboardBuffer(keys, "c"), Result(0));
    EXPECT_EQ(keys, "9#");
    // An empty buffer reads as -4.
    EXPECT_EQ(io().GetKeyboardBuffer(keys, "c"), Result(-4));
    EXPECT_EQ(keys, "");
    EXPECT_EQ(io().GetFirstKey(key, "c"), Result(-4));
}

// Lines come back space-padded to the model's width: 20 characters on RUNA ("Ready" plus 15
// spaces), 16 on DOMA.
TEST_F(IOBoards, DisplayLinesReachTheBoard) {
    ASSERT_EQ(io().WriteLineDisplay("A", 1, "Ready"), Result(0));
    ASSERT_EQ(io().WriteLineDisplay("c", 0, "Hello"), Result(0));
    EXPECT_EQ(displayLine('A', 1), "Ready               ");
    EXPECT_EQ(displayLine('c', 0), "Hello           ");
    ASSERT_EQ(io().ClearLineDisplay("A", 1), Result(0));
    EXPECT_EQ(displayLine('A', 1), std::string(20, ' '));
    ASSERT_EQ(io().ClearDisplay("c"), Result(0));
    EXPECT_EQ(displayLine('c', 0), std::string(16, ' '));
}

TEST_F(IOBoards, OutputsOfEachModel) {
    int16_t state = 0;
    ASSERT_EQ(io().SetOutput("A", 129), Result(0));
    EXPECT_EQ(io().GetOutput(state, "A"), Result(0));
    EXPECT_EQ(state, 129);
    // DOMA has four outputs.
    ASSERT_EQ(io().SetOutput("c", 255), Result(0));
    EXPECT_EQ(io().GetOutput(state, "c"), Result(0));
    // Only the low four bits of 255 survive on DOMA, giving 15.
    EXPECT_EQ(state, 15);
}

TEST_F(IOBoards, EncoderOnRunaOnly) {
    int32_t position = 0, speed = 0;
    act("encoder A 250");
    EXPECT_EQ(io().GetEncoderPosition(position, "A"), Result(0));
    EXPECT_EQ(position, 250);
    ASSERT_EQ(io().SetEncoderPosition("A", -2147438648), Result(0));
    EXPECT_EQ(io().GetEncoderPosition(position, "A"), Result(0));
    EXPECT_EQ(position, -2147438648);
    act("spin A 500");
    EXPECT_EQ(io().GetEncoderSpeed(speed, "A"), Result(0));
    EXPECT_EQ(speed, 500);
    // DOMA answers the encoder commands with the bare echo.
    EXPECT_EQ(io().GetEncoderPosition(position, "c"), Result(-4));
    EXPECT_EQ(io().GetEncoderSpeed(speed, "c"), Result(-4));
    EXPECT_EQ(io().SetEncoderPosition("c", 5), Result(0));
}

// A bare echo gives result 0 and clears the answer, replacing "stale" with "".
TEST_F(IOBoards, StepperCommandsGetTheBareEcho) {
    std::string answer = "stale";
    EXPECT_EQ(lib->SendCMDEx("A", "X", "", answer), 0);
    EXPECT_EQ(answer, "");
    EXPECT_EQ(lib->SendCMDEx("c", "V", "19", answer), 0);
    EXPECT_EQ(answer, "");
}
