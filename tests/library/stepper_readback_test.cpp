// CStepper's read-backs against a board that answers what the test wants:
// decoding of the status words, neutral outputs on failure, and SetPort's
// read-modify-write when the read fails.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "ScriptedBoard.h"
#include "SimFixture.h"
#include "kinvora/CStepper.h"

using namespace kinvora;

namespace {

using test::ScriptedBoard;

// A fixture with one scripted board: answer(command, text) sets what it replies to that command
// letter.
class StepperReadBack : public test::ScriptedBoardTest {
protected:
    // Each call asks lib for the stepper rather than keeping a copy in the fixture.
    std::shared_ptr<CStepper> stepper() { return lib->Stepper(); }
};

// Turns the outputs into a string of 1s and 0s in argument order; for example {true, false} gives
// "10".
std::string bits(std::initializer_list<bool> values) {
    std::string s;
    for (bool v : values) s += v ? '1' : '0';
    return s;
}

// A read-back, run with every output preset to a non-neutral value; the
// outputs come back as a string.
using ReadBack = std::function<Result(CStepper&, std::string&)>;

// All outputs start true, so an output left alone on failure would show as 1 instead of the
// neutral 0.
const ReadBack kStatus = [](CStepper& s, std::string& out) {
    bool p = true, c = true, h = true, r = true;
    auto res = s.ReadStatus(&p, &c, &h, &r);
    out = bits({p, c, h, r});
    return res;
};
const ReadBack kMovement = [](CStepper& s, std::string& out) {
    bool m = true, t = true, cw = true;
    auto res = s.MovementStates(m, t, cw);
    out = bits({m, t, cw});
    return res;
};
const ReadBack kSwitchesKro = [](CStepper& s, std::string& out) {
    bool a = true, b = true, c = true, d = true, e = true, f = true;
    auto res = s.ReadLimitSwitch_for_KRO(&a, &b, &c, &d, &e, &f);
    out = bits({a, b, c, d, e, f});
    return res;
};
const ReadBack kSwitchesVakt = [](CStepper& s, std::string& out) {
    bool a = true, b = true, c = true, d = true;
    auto res = s.ReadLimitSwitch_for_VAKT(&a, &b, &c, &d);
    out = bits({a, b, c, d});
    return res;
};
const ReadBack kResolution = [](CStepper& s, std::string& out) {
    bool a = true, b = true, c = true, d = true;
    auto res = s.ReadResolution_for_VAKT(&a, &b, &c, &d);
    out = bits({a, b, c, d});
    return res;
};
const ReadBack kPortKro = [](CStepper& s, std::string& out) {
    // 99 is no port value, so a read-back that skipped the output would leave it visible.
    int16_t port = 99;
    auto res = s.GetPort(port, "A", eBoard_KRO);
    out = std::to_string(port);
    return res;
};
const ReadBack kPortVakt = [](CStepper& s, std::string& out) {
    int16_t port = 99;
    auto res = s.GetPort(port, "A", eBoard_VAKT_on_B);
    out = std::to_string(port);
    return res;
};
const ReadBack kPosition = [](CStepper& s, std::string& out) {
    Variant v = 99;
    auto res = s.ReadPosition(v);
    // The prefix shows whether the variant holds text, a number or nothing, since a text "0" and a
    // number 0 print alike.
    out = (v.isText() ? "text " : v.isNumber() ? "number " : "empty ") + v.toText();
    return res;
};
const ReadBack kQuery = [](CStepper& s, std::string& out) {
    out = "stale";
    // The answer text is the output itself, preset to "stale" so a query that left it alone would
    // show.
    return s.QueryParameters(out);
};

}  // namespace

// Status 17 is bits 0 and 4, giving positioning and ramping; 10 is bits 1 and 3, giving constant
// speed and finding home. Movement takes moving and clockwise from bits 7 and 5 (160 is 128 + 32)
// and trip from bit 6 (95 has 64 but neither 128 nor 32). KRO switches use bits 0, 1, 3, 5, 6 and
// 7 (235); 9 sets bits 0 and 3, the first and third outputs.
TEST_F(StepperReadBack, AnswersAreDecodedBitByBit) {
    struct Case {
        char command;
        const char* answer;
        ReadBack read;
        Result result;
        const char* outputs;
    } cases[] = {
        {'^', "17", kStatus, 0, "1001"},
        {'^', "10", kStatus, 0, "0110"},
        {'^', "4", kStatus, 0, "0000"},  // bit 2 means nothing
        {'^', " 27 ", kStatus, 0, "1111"},
        {'^', "2.5", kStatus, 0, "0100"},  // a fraction rounds half to even
        {'A', "160", kMovement, 0, "101"},
        {'A', "95", kMovement, 0, "010"},
        {']', "235", kSwitchesKro, 0, "111111"},
        {']', "20", kSwitchesKro, 0, "000000"},
        {']', "9", kSwitchesKro, 0, "101000"},
        {']', "226", kSwitchesVakt, 0, "1111"},
        {']', "29", kSwitchesVakt, 0, "0000"},
        {'a', "5", kResolution, 0, "1010"},
        {'a', "24", kResolution, 0, "0001"},
        {'A', "255", kPortKro, 0, "31"},
        {'A', "-1", kPortKro, 0, "31"},
        {']', "254", kPortVakt, 0, "0"},
        {']', "3", kPortVakt, 0, "1"},
        {'Z', "-1234", kPosition, 0, "text -1234"},
        {'Z', "+07", kPosition, 0, "text +07"},  // the board's own text
        {'X', "12 300 5000 -200", kQuery, 0, "12 300 5000 -200"},
        // Unreadable answers: -4 and neutral outputs.
        {'^', "", kStatus, -4, "0000"},
        {'^', "abc", kStatus, -4, "0000"},
        {'A', "12abc", kMovement, -4, "000"},
        {']', "99999999999", kSwitchesKro, -4, "000000"},
        {']', "1,5", kSwitchesVakt, -4, "0000"},
        {'a', "0x5", kResolution, -4, "0000"},
        {'A', "", kPortKro, -4, "-1"},
        {']', "on", kPortVakt, -4, "-1"},
        {'Z', "", kPosition, -4, "number 0"},
        // The query is not read: an empty answer is a good answer.
        {'X', "", kQuery, 0, ""},
    };
    // VAKT switches use bits 1, 5, 6 and 7 (226). The resolution outputs use bits 0 to 3: 24 sets
    // bits 3 and 4 but only the fourth output. A KRO port is the low five bits, so 255 and -1 both
    // give 31; a VAKT port is bit 0 alone.
    for (const auto& c : cases) {
        // The scripted answer is replaced row by row, so each case sees only its own text.
        answer(c.command, c.answer);
        std::string outputs;
        // A position keeps the board's text, sign and leading zero included. On failure the ports
        // fall back to -1 and the position to the number 0.
        EXPECT_EQ(c.read(*stepper(), outputs), c.result) << c.command << " " << c.answer;
        EXPECT_EQ(outputs, c.outputs) << c.command << " \"" << c.answer << '"';
    }
}

TEST_F(StepperReadBack, EveryTransactionFailureIsMinusFourExceptForTheQuery) {
    // Valid answers are scripted, so each failure below comes only from the fault switched on.
    answer('^', "31");
    answer('X', "1 2 3 4");
    std::string outputs;
    // Bad echo (-4 from the transaction).
    ASSERT_EQ(sim->control("fault no-echo on"), "");
    EXPECT_EQ(kStatus(*stepper(), outputs), -4);
    EXPECT_EQ(outputs, "0000");
    // QueryParameters clears its text on failure too, turning "stale" into an empty string.
    EXPECT_EQ(kQuery(*stepper(), outputs), -4);
    EXPECT_EQ(outputs, "");
    // Time-out (-3 from the transaction, 3 s).
    ASSERT_EQ(sim->control("fault clear"), "");
    ASSERT_EQ(sim->control("fault no-lf on"), "");
    EXPECT_EQ(kStatus(*stepper(), outputs), -4);
    EXPECT_EQ(outputs, "0000");
    // Port closed (-1 from the transaction).
    ASSERT_EQ(sim->control("fault clear"), "");
    lib->setCOMPortOpen(false);
    EXPECT_EQ(kPosition(*stepper(), outputs), -4);
    EXPECT_EQ(outputs, "number 0");
    // With the port closed, the query returns the transaction's -1, while ReadPosition just above
    // returned -4.
    EXPECT_EQ(kQuery(*stepper(), outputs), -1);
    EXPECT_EQ(outputs, "");
}

// The new word is (present & mask) | (port & ~mask), with the present value taken as its low five
// port bits. For example, 1 with mask 3 and port 28 gives 1 | 28 = 29, and 255 reads as 31, so
// mask 3 keeps 3. A failed read makes the whole word 0, even where mask and port would leave bits
// set.
TEST_F(StepperReadBack, SetPortKeepsMaskedBitsFromTheBoard) {
    struct Case {
        const char* present;  // answer to the read
        int16_t mask, port;
        const char* write;
    } cases[] = {
        {"1", 3, 28, "AA 29\n"},
        {"255", 3, 0, "AA 3\n"},   // only the port bits of the word count
        {"160", 0, 21, "AA 21\n"},
        {"31", 31, 0, "AA 31\n"},
        {"0", 31, 31, "AA 0\n"},
        // A read that fails sets every bit to 0, mask or not.
        {"", 3, 28, "AA 0\n"},
        {"junk", 31, 5, "AA 0\n"},
    };
    for (const auto& c : cases) {
        answer('A', c.present);
        EXPECT_EQ(stepper()->SetPort("A", eBoard_KRO, c.mask, c.port), 0) << c.present;
        // The read frame "AA 129\n" is 7 bytes and always goes first, followed by the write.
        EXPECT_EQ(wire(7 + std::strlen(c.write)), std::string("AA 129\n") + c.write) << c.present;
    }
}

TEST_F(StepperReadBack, SetPortWritesEvenWhenTheBoardDoesNotEcho) {
    // The echo fault hits both transactions: the read fails, the write still goes out with every
    // bit 0, and the method reports -4.
    answer('A', "7");
    ASSERT_EQ(sim->control("fault no-echo on"), "");
    EXPECT_EQ(stepper()->SetPort("A", eBoard_KRO, 31, 0), -4);
    EXPECT_EQ(wire(12), "AA 129\nAA 0\n");
    ASSERT_EQ(sim->control("fault clear"), "");
    // With the port closed both transactions fail and nothing is written.
    lib->setCOMPortOpen(false);
    // A closed port fails both transactions with -1 and puts no byte on the wire.
    EXPECT_EQ(stepper()->SetPort("A", eBoard_KRO, 3, 28), -1);
    EXPECT_EQ(wire(), "");
}

TEST(StepperUtilities, BitsAndDivisors) {
    // The helpers run on a default-constructed CStepper, with no front object or port behind it.
    CStepper s;
    struct BinaryCase {
        int16_t value;
        const char* text;
    } binary[] = {{165, "1010 0101 "}, {5, "0000 0101 "}, {0, "0000 0000 "}, {256 + 3, "0000 0011 "},
                  {-1, "1111 1111 "}};
    // Only the low byte is printed, as two groups of four bits, each followed by a space. So 256 +
    // 3 prints the same as 3, and -1 prints all ones.
    for (const auto& c : binary) EXPECT_EQ(s.GetBinaryString(c.value), c.text) << c.value;

    struct BitCase {
        int16_t port, bit;
        bool set;
    } getBit[] = {{4, 2, true}, {4, 1, false}, {31, 4, true}, {32, 5, false}, {-1, 5, false},
                  {-1, 15, false}, {1, -1, false}, {16, 4, true}};
    // Only bits 0 to 4 can read as set. -1 has every bit set, yet bits 5 and 15 read false; a
    // negative bit index also reads false.
    for (const auto& c : getBit) EXPECT_EQ(s.GetBit(c.port, c.bit), c.set) << c.port << " bit " << c.bit;

    struct SetBitCase {
        int16_t status, bit, mask, result;
    } setBit[] = {{1, 2, 0, 5}, {0, 2, 0, 0}, {6, 2, 0, 6}, {1, 2, 4, 1}, {33, 3, 0, 9},
                  {1, 5, 0, 1}, {1, -1, 0, 1}};
    // Only the low five bits of the status survive: 33 with bit 3 gives 1 | 8 = 9. A set mask bit
    // blocks the change (1, bit 2, mask 4 stays 1), and a bit outside 0 to 4 leaves the status as
    // it is.
    for (const auto& c : setBit) {
        const int16_t status = c.status;
        EXPECT_EQ(s.SetBit(status, c.bit, c.mask), c.result) << c.status << " bit " << c.bit;
        // The status goes in by value, so the caller's variable is unchanged.
        EXPECT_EQ(status, c.status);
    }

    // Resolution codes 0 to 14 map to these divisors in order, the powers of two first and then
    // the decimal ones; any code outside that range gives -1.
    const int16_t divisors[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 5, 10, 25, 50, 125, 250};
    for (int r = 0; r < 15; ++r) EXPECT_EQ(s.GetDecValueByStepResolution(r), divisors[r]) << r;
    EXPECT_EQ(s.GetDecValueByStepResolution(15), -1);
    EXPECT_EQ(s.GetDecValueByStepResolution(-1), -1);
}
