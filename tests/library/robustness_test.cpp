// Bad input thrown at every reader of the library: port settings texts,
// number texts and variants, and garbled board answers through every
// read-back of CStepper and CIOController. Seeded, so every run throws the
// same texts; a failure names its round so it can be replayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "RandomText.h"
#include "ScriptedBoard.h"
#include "SerialPort.h"
#include "kinvora/CIOController.h"
#include "kinvora/CStepper.h"
#include "kinvora/Error.h"
#include "kinvora/Variant.h"

using namespace kinvora;
using test::RandomText;

namespace {

// ---------------------------------------------------------------------------
// Port settings

TEST(Robustness, PortSettingsTextsGiveSettingsOrTheSettingsError) {
    // A fixed seed gives every round the same text on every run, so the round number in a failure
    // message is enough to replay it.
    RandomText rnd(20240601);
    // Well-formed texts with blanks around fields, upper-case parity letters and unusual rates, so
    // mutated copies stay close to the grammar and reach deep into the parser.
    const std::vector<std::string> seeds = {"9600,n,8,1", "115200,E,7,2", " 300 , o , 5 , 1 ", "230400,s,6,2"};
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        // Each round takes one of four kinds of text: a mutated seed, a random string over the
        // settings alphabet, four numberish fields joined by commas, or arbitrary bytes.
        switch (rnd.number(0, 3)) {
        case 0:
            text = rnd.mutate(rnd.pick(seeds), 4);
            break;
        case 1:
            // The doubled comma in the alphabet makes empty and surplus fields likelier, and the
            // signs, tab and 'x' give near misses of each field.
            text = rnd.from("0123456789,, nNeEoOmMsSx-+\t", static_cast<std::size_t>(rnd.number(0, 24)));
            break;
        case 2:
            text = rnd.numberish() + "," + rnd.numberish() + "," + rnd.numberish() + "," + rnd.numberish();
            break;
        default:
            // Long raw byte strings, up to 3000 long, check that length alone neither throws
            // anything else nor is accepted.
            text = rnd.bytes(static_cast<std::size_t>(rnd.number(0, 3000)));
            break;
        }
        try {
            // A text either parses, and then every field must be in range, or throws
            // kinvora::Error with kInvalidSettings; nothing else is allowed.
            const auto s = link::parsePortSettings(text);
            // Only these standard rates may come back; "9600,n,8,1" must give 9600, while a rate
            // such as 9601 must be refused.
            const std::vector<int> bauds = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};
            EXPECT_NE(std::find(bauds.begin(), bauds.end(), s.baud), bauds.end()) << i;
            // Parity must come back as one of the lower-case letters, so an accepted
            // "115200,E,7,2" must report 'e'.
            EXPECT_NE(std::string("neoms").find(s.parity), std::string::npos) << i;
            EXPECT_TRUE(s.dataBits >= 5 && s.dataBits <= 8) << i;
            EXPECT_TRUE(s.stopBits == 1 || s.stopBits == 2) << i;
            // An accepted text has exactly three commas, so a fifth field, as in "9600,n,8,1,5",
            // must be refused.
            EXPECT_EQ(std::count(text.begin(), text.end(), ','), 3) << i;
        } catch (const Error& e) { EXPECT_EQ(e.number(), serial_error::kInvalidSettings) << i; } catch (...) {
            // Any other exception type fails the round by its number instead of aborting the whole
            // loop.
            ADD_FAILURE() << "round " << i << ": an exception other than kinvora::Error";
        }
    }
}

// ---------------------------------------------------------------------------
// Number texts and variants

// The grammar of a number text, written out independently: blanks, a sign,
// digits with at most one point (at least one digit), an exponent, blanks.
bool looksLikeNumber(std::string_view t) {
    // Only space and tab count as blanks; a line feed or carriage return anywhere makes the text
    // not a number.
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // i and end close in from both ends, trimming the blanks so the checks below see only the
    // number itself.
    std::size_t i = 0, end = t.size();
    while (i < end && blank(t[i])) ++i;
    while (end > i && blank(t[end - 1])) --end;
    // At most one sign: in "+-1" the '-' is neither digit nor point, so the loop below stops at
    // once and no digit is counted.
    if (i < end && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = 0;
    bool point = false;
    // Digits and at most one point are taken; in "1.2.3" the loop stops at the second point, which
    // is then left over and fails the final check.
    for (; i < end && (std::isdigit(static_cast<unsigned char>(t[i])) || (t[i] == '.' && !point)); ++i) {
        if (t[i] == '.')
            point = true;
        else
            ++digits;
    }
    // A point with no digit, as in "." or "-.", is refused; ".5" and "5." both pass.
    if (digits == 0) return false;
    // The exponent is optional, but when present it needs a digit: "1e" and "1e+" are refused,
    // "1e5" and "1E-3" are accepted.
    if (i < end && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < end && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t expDigits = 0;
        for (; i < end && std::isdigit(static_cast<unsigned char>(t[i])); ++i) ++expDigits;
        if (expDigits == 0) return false;
    }
    // Anything left over, as in "12x" or the inner blank of "1 2", makes the text not a number.
    return i == end;
}

// parseNumber must never throw, must give nothing for texts outside the grammar above, and must
// agree exactly with strtod where strtod reads the text cleanly.
TEST(Robustness, NumberTextsReadAsTheirValueOrAsNothing) {
    RandomText rnd(7);
    for (int i = 0; i < 30000; ++i) {
        // Numberish texts mostly, with random bytes of up to 20 for the rest.
        std::string text =
            rnd.chance(80) ? rnd.numberish() : rnd.bytes(static_cast<std::size_t>(rnd.number(0, 20)));
        // Mutating a full number with sign, point and exponent gives near misses such as "-12.5e"
        // or "-12.5.3".
        if (rnd.chance(10)) text = rnd.mutate("-12.5e3", 3);
        std::optional<double> n;
        ASSERT_NO_THROW(n = parseNumber(text)) << i;
        // Texts strtod would read but the grammar refuses, such as "0x10", "inf" or "nan", are
        // handled here and never reach the comparison below.
        if (!looksLikeNumber(text)) {
            EXPECT_FALSE(n) << "round " << i << ": '" << text << "'";
            continue;
        }
        // A value found for a grammar text must be finite, never an infinity or NaN.
        if (n) { EXPECT_TRUE(std::isfinite(*n)) << i; }
        // Where the C library reads the same text without range trouble, both agree.
        const std::string c(text.c_str());  // up to a NUL, which the grammar excludes anyway
        // strtod sets errno to ERANGE on overflow or underflow and leaves it alone otherwise, so
        // it must be cleared first.
        errno = 0;
        char* end = nullptr;
        const double expected = std::strtod(c.c_str(), &end);
        // EXPECT_EQ on doubles demands the very same value strtod gives, not just a close one.
        if (errno == 0 && std::isfinite(expected)) {
            ASSERT_TRUE(n) << "round " << i << ": '" << text << "'";
            EXPECT_EQ(*n, expected) << "round " << i << ": '" << text << "'";
        } else if (std::isinf(expected)) {
            EXPECT_FALSE(n) << "round " << i << ": '" << text << "'";
        }
    }
}

TEST(Robustness, VariantsNeverThrowButTheTypeMismatch) {
    RandomText rnd(99);
    // Signed zeros, NaN, both infinities and the limits of double's range and precision, where
    // conversions and comparisons most often go wrong.
    const std::vector<double> specials = {0.0,
                                          -0.0,
                                          std::numeric_limits<double>::quiet_NaN(),
                                          std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity(),
                                          std::numeric_limits<double>::max(),
                                          std::numeric_limits<double>::lowest(),
                                          std::numeric_limits<double>::denorm_min(),
                                          std::numeric_limits<double>::min(),
                                          1e15,
                                          1e16,
                                          123456789012345678.0,
                                          0.1,
                                          -2147483648.0,
                                          8388607.5};
    // Five kinds of variant: empty, a special, a random double, numberish text or arbitrary bytes
    // as text.
    auto randomVariant = [&]() -> Variant {
        switch (rnd.number(0, 4)) {
        case 0:
            return Variant();
        case 1:
            return Variant(rnd.pick(specials));
        case 2:
            // A mantissa of up to 2^52 in magnitude scaled by 2^-1074 to 2^971 spans subnormals (1
            // * 2^-1074 is denorm_min) up to about 2^1023, always finite.
            return Variant(std::ldexp(static_cast<double>(rnd.number(-(1LL << 52), 1LL << 52)),
                                      static_cast<int>(rnd.number(-1074, 971))));
        case 3:
            return Variant(rnd.numberish());
        default:
            return Variant(rnd.bytes(static_cast<std::size_t>(rnd.number(0, 12))));
        }
    };
    for (int i = 0; i < 20000; ++i) {
        const Variant a = randomVariant();
        const Variant b = randomVariant();
        try {
            // Converting with a source name either gives a number or throws; only a text variant
            // may throw.
            const double n = a.toNumber("Test");
            if (a.isNumber() || a.isEmpty()) {
                // For numbers and empty, both conversions must agree; NaN never equals itself, so
                // it is let through on its own.
                EXPECT_TRUE(std::isnan(n) || n == a.toNumber()) << i;
            } else {
                // A text that converts must give a finite value.
                EXPECT_TRUE(std::isfinite(n)) << i;
            }
        } catch (const Error& e) {
            EXPECT_TRUE(a.isText()) << i;
            EXPECT_EQ(e.number(), kTypeMismatch) << i;
            // The thrown error must carry the name passed to toNumber.
            EXPECT_EQ(e.source(), "Test") << i;
        } catch (...) { ADD_FAILURE() << "round " << i << ": an exception other than kinvora::Error"; }
        std::string text;
        // toText must not throw for any variant, NaN and infinities included.
        ASSERT_NO_THROW(text = a.toText()) << i;
        bool ab = false, ba = false;
        ASSERT_NO_THROW(ab = a == b) << i;
        ASSERT_NO_THROW(ba = b == a) << i;
        // Equality must be symmetric across every mix of empty, number and text.
        EXPECT_EQ(ab, ba) << i;
        // A finite number's text reads back as the number, to 15 digits;
        // only the largest magnitudes round beyond the range of a double.
        if (a.isNumber() && std::isfinite(a.toNumber())) {
            const double x = a.toNumber();
            const auto back = parseNumber(text);
            // DBL_MAX is about 1.7976931348623157e308; written to 15 digits it rounds up to
            // 1.79769313486232e308, beyond a double, so only such magnitudes may fail to read
            // back.
            if (!back) {
                EXPECT_GT(std::abs(x), 1.79769313486231e308) << "round " << i << ": '" << text << "'";
                continue;
            }
            // Fifteen significant digits give a relative error of at most about 5e-15, inside this
            // bound; for zero, negative zero included, the bound is 0, so it must read back
            // exactly.
            EXPECT_LE(std::abs(*back - x), std::abs(x) * 1e-14) << "round " << i << ": '" << text << "'";
            // A number's text uses only digits, minus, point, upper-case E and plus: no blanks, no
            // lower-case e, no "inf".
            EXPECT_EQ(text.find_first_not_of("0123456789-.E+"), std::string::npos) << text;
        }
    }
}

// ---------------------------------------------------------------------------
// Garbled answers through every read-back

// What a board may answer, and the value it stands for when it is a plain
// whole number (no other check is exact for the rest).
struct Answer {
    std::string text;
    // Set only for plain whole numbers, so exact value checks run only where the expected result
    // is certain.
    std::optional<int64_t> whole;
};

Answer randomAnswer(RandomText& rnd) {
    Answer a;
    // Ten kinds: three whole numbers, three numberish texts, then raw bytes, a long run of digits
    // and blanks, two numbers with a blank, and blanks only.
    switch (rnd.number(0, 9)) {
    case 0:
    case 1:
    case 2: {
        // Magnitudes straddle the int16 and int32 limits used by the fits checks below, and
        // 9999999999 is beyond 32 bits.
        const int64_t magnitude = rnd.pick(std::vector<int64_t>{1, 31, 255, 32767, 32768, 2147483647, 9999999999});
        const int64_t v = rnd.number(-magnitude, magnitude);
        a.whole = v;
        // Up to two blanks or tabs on each side and sometimes a '+' on a non-negative value, so "
        // +42\t" still stands for 42.
        a.text = rnd.from(" \t", static_cast<std::size_t>(rnd.number(0, 2))) +
                 (v >= 0 && rnd.chance(20) ? "+" : "") + std::to_string(v) +
                 rnd.from(" \t", static_cast<std::size_t>(rnd.number(0, 2)));
        break;
    }
    case 3:
    case 4:
    case 5:
        a.text = rnd.numberish();
        break;
    case 6:
        a.text = rnd.bytes(static_cast<std::size_t>(rnd.number(0, 40)));
        break;
    case 7:
        // A text of 1000 to 6000 digits, blanks and minus signs tests long answers.
        a.text = rnd.from("0123456789 -", static_cast<std::size_t>(rnd.number(1000, 6000)));
        break;
    case 8:
        a.text = rnd.numberish() + " " + rnd.numberish();
        break;
    default:
        // Only blanks, possibly none, so nothing is left once the leading blanks are gone.
        a.text = rnd.from(" ", static_cast<std::size_t>(rnd.number(0, 3)));
        break;
    }
    // A line feed ends the answer on the wire; the rest would belong to no transaction.
    for (char& c : a.text)
        if (c == '\n') c = '?';
    return a;
}

// The answer as the library hands it on: the echo and the blanks before the
// answer are gone.
std::string seenText(const std::string& answer) {
    // Only spaces are stripped, not tabs, so an answer starting with a tab keeps it in the text
    // the checks expect.
    const auto first = answer.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : answer.substr(first);
}

bool onlyNumberCharacters(const std::string& text) {
    // A loose filter used with a digit check: a text failing either cannot be a number, while one
    // passing both may still be refused.
    return text.find_first_not_of("0123456789+-. \teE") == std::string::npos;
}

class GarbledAnswers : public test::ScriptedBoardTest {
protected:
    CStepper& stepper() { return *lib->Stepper(); }
    CIOController& io() { return *lib->IOController(); }

    // Every command letter a read-back sends gets its own answer this round.
    std::map<char, Answer> setAnswers(RandomText& rnd) {
        std::map<char, Answer> answers;
        // Every letter a read-back below sends gets a fresh answer; the map keeps the whole values
        // for the exact checks.
        for (char c : std::string("A]aXZ^MICRKEV")) answers[c] = randomAnswer(rnd);
        // Now and then two clean numbers for the edge counts.
        if (rnd.chance(30)) {
            // Two integers with one blank suit GetInputChange, which reads the 'C' answer; the
            // pair is no single whole number, so whole is cleared.
            answers['C'].text =
                std::to_string(rnd.number(-40000, 40000)) + " " + std::to_string(rnd.number(-40000, 40000));
            answers['C'].whole.reset();
        }
        std::map<char, std::string> texts;
        for (const auto& [c, a] : answers) texts[c] = a.text;
        // Only the texts go to the simulated board; withNet hands the map to the first board's
        // answers, and the empty string it returns is not checked.
        sim->withNet([texts](sim::Net& n) {
            static_cast<test::ScriptedBoard*>(n.boards()[0].get())->answers = texts;
            return std::string();
        });
        return answers;
    }
};

// A result a read-back may give: done, or unreadable.
#define EXPECT_READ_RESULT(r, where)                                       \
    do {                                                                   \
        ASSERT_TRUE((r).has_value()) << where;                             \
        EXPECT_TRUE(*(r) == 0 || *(r) == -4) << where << " gave " << *(r); \
    } while (0)

TEST_F(GarbledAnswers, EveryReadBackGivesDoneOrUnreadableWithNeutralOutputs) {
    RandomText rnd(4242);
    for (int round = 0; round < 150; ++round) {
        auto answers = setAnswers(rnd);
        // Faults on the line: no echo makes every read unreadable; junk
        // before the echo must not change what the reader sees.
        const bool noEcho = rnd.chance(10);
        // Junk is only turned on while the echo is present, so the two modes never meet in one
        // round.
        const bool junk = !noEcho && rnd.chance(10);
        // Both modes are set every round, on or off, so neither carries over from the round
        // before.
        ASSERT_EQ(sim->control(noEcho ? "fault no-echo on" : "fault no-echo off"), "");
        ASSERT_EQ(sim->control(junk ? "fault junk on" : "fault junk off"), "");
        // Answers are predicted exactly only with the echo; junk before the echo still counts as
        // exact, since the reader must not see it.
        const bool exact = !noEcho;
        const std::string where = "round " + std::to_string(round);
        auto numeric = [&](char c, Result r, const char* what) {
            const std::string seen = seenText(answers[c].text);
            const bool noNumber =
                !onlyNumberCharacters(seen) || seen.find_first_of("0123456789") == std::string::npos;
            // Without the echo every numeric read must fail with -4; with it, an answer with no
            // digit or with a non-number character must fail too, while the rest may go either
            // way.
            if (noEcho || (exact && noNumber)) {
                EXPECT_EQ(r, -4) << where << " " << what << " '" << answers[c].text << "'";
            }
        };

        // CStepper.
        {
            // Outputs start at values no read gives, so a path that neither fills nor clears them
            // is caught.
            int16_t port = 99;
            // Types outside 0..2 are drawn now and then to reach the thrown range error.
            int32_t type = rnd.chance(5) ? static_cast<int32_t>(rnd.number(INT32_MIN, INT32_MAX))
                                         : static_cast<int32_t>(rnd.number(0, 2));
            try {
                const Result r = stepper().GetPort(port, "A", type);
                EXPECT_READ_RESULT(r, where);
                // The KRO board is read with 'A', the other types with ']'.
                numeric(type == eBoard_KRO ? 'A' : ']', r, "GetPort");
                if (*r != 0) {
                    EXPECT_EQ(port, -1) << where;
                } else {
                    // The port is cut to five bits on KRO, 0 to 31, and to one bit otherwise.
                    EXPECT_TRUE(port >= 0 && port <= (type == eBoard_KRO ? 31 : 1)) << where << " " << port;
                }
                const Answer& a = answers[type == eBoard_KRO ? 'A' : ']'];
                if (exact && a.whole && *a.whole >= INT32_MIN && *a.whole <= INT32_MAX) {
                    EXPECT_EQ(r, 0) << where;
                    // A whole answer within 32 bits reads as done with the masked value: "-1" on
                    // KRO gives -1 & 31 = 31.
                    EXPECT_EQ(port, *a.whole & (type == eBoard_KRO ? 31 : 1)) << where;
                } else if (exact && a.whole) {
                    EXPECT_EQ(r, -4) << where << " '" << a.text << "'";  // beyond 32 bits
                }
            } catch (const Error& e) {
                // Only an unknown type throws, with kErrorBase + 3, and port must already be -1
                // when it does.
                EXPECT_TRUE(type < 0 || type > 2) << where;
                EXPECT_EQ(e.number(), kErrorBase + 3) << where;
                EXPECT_EQ(port, -1) << where;
            }
        }
        {
            bool m = true, t = true, cw = true;
            const Result r = stepper().MovementStates(m, t, cw);
            EXPECT_READ_RESULT(r, where);
            numeric('A', r, "MovementStates");
            // A failed read clears all three flags, whatever they held.
            if (*r != 0) { EXPECT_FALSE(m || t || cw) << where; }
        }
        {
            std::string q = "stale";
            const Result r = stepper().QueryParameters(q);
            ASSERT_TRUE(r.has_value());
            // Any text is a good answer to the query; only the line can fail it.
            EXPECT_EQ(*r, noEcho ? -4 : 0) << where;
            if (*r != 0) {
                EXPECT_EQ(q, "") << where;
            } else if (exact) {
                EXPECT_EQ(q, seenText(answers['X'].text)) << where;
            }
        }
        {
            Variant v("stale");
            const Result r = stepper().ReadPosition(v);
            EXPECT_READ_RESULT(r, where);
            numeric('Z', r, "ReadPosition");
            if (*r != 0) {
                // A failed read leaves the number 0 in place of the stale text.
                EXPECT_TRUE(v == Variant(0) && v.isNumber()) << where;
            } else {
                EXPECT_TRUE(v.isText()) << where;
                double n = 0;
                ASSERT_NO_THROW(n = v.toNumber()) << where << " '" << v.toText() << "'";
                EXPECT_TRUE(std::isfinite(n)) << where;
                // With the echo, the position is the answer text less its leading blanks.
                if (exact) { EXPECT_EQ(v.toText(), seenText(answers['Z'].text)) << where; }
            }
        }
        {
            // Some outputs left out, as a caller may.
            bool out[6];
            // All outputs start true, so a failed read must be seen to clear each one given.
            std::fill(std::begin(out), std::end(out), true);
            bool* p[6];
            // Some outputs are passed as null, and the read must skip them without touching them.
            for (int i = 0; i < 6; ++i) p[i] = rnd.chance(80) ? &out[i] : nullptr;
            const Result r = stepper().ReadLimitSwitch_for_KRO(p[0], p[1], p[2], p[3], p[4], p[5]);
            EXPECT_READ_RESULT(r, where);
            numeric(']', r, "ReadLimitSwitch_for_KRO");
            for (int i = 0; i < 6; ++i)
                if (*r != 0 && p[i]) { EXPECT_FALSE(out[i]) << where; }
        }
        // Three reads with four flags each, each sending its own letter.
        for (int which = 0; which < 3; ++which) {
            bool out[4] = {true, true, true, true};
            bool* p[4];
            for (int i = 0; i < 4; ++i) p[i] = rnd.chance(80) ? &out[i] : nullptr;
            Result r;
            char c = 0;
            // The comma operator stores the result and then the letter of the command sent.
            if (which == 0) r = stepper().ReadResolution_for_VAKT(p[0], p[1], p[2], p[3]), c = 'a';
            if (which == 1) r = stepper().ReadLimitSwitch_for_VAKT(p[0], p[1], p[2], p[3]), c = ']';
            if (which == 2) r = stepper().ReadStatus(p[0], p[1], p[2], p[3]), c = '^';
            EXPECT_READ_RESULT(r, where);
            numeric(c, r, "four-flag read");
            for (int i = 0; i < 4; ++i)
                if (*r != 0 && p[i]) { EXPECT_FALSE(out[i]) << where << " read " << which; }
        }
        {
            // SetPort reads the port and writes it back: the word it writes
            // stays within the port bits whatever the read gave.
            wire();
            // Random mask and bits, each within the five port bits.
            const auto mask = static_cast<int16_t>(rnd.number(0, 31));
            const auto bits = static_cast<int16_t>(rnd.number(0, 31));
            const Result r = stepper().SetPort("A", eBoard_KRO, mask, bits);
            ASSERT_TRUE(r.has_value());
            // Writing needs no numeric answer, so only the missing echo makes it fail.
            EXPECT_EQ(*r, noEcho ? -4 : 0) << where;
            const std::string w = wire(12);
            const auto second = w.find("AA ", 7);
            // The wire must begin with the read frame "AA 129\n", seven characters long, which is
            // why the second "AA " is sought from index 7 on.
            ASSERT_EQ(w.rfind("AA 129\n", 0), 0u) << where << " " << w;
            ASSERT_NE(second, std::string::npos) << where << " " << w;
            // atoi reads the written word after the three characters of "AA ".
            const int written = std::atoi(w.c_str() + second + 3);
            // Whatever the read gave, the word written stays within the five port bits.
            EXPECT_TRUE(written >= 0 && written <= 31) << where << " " << w;
            // Unmasked bits as asked, unless the read failed and all went to 0.
            EXPECT_TRUE(written == 0 || (written & ~mask & 31) == (bits & ~mask & 31)) << where << " " << w;
        }

        // CIOController.
        auto int16Read = [&](char c, Result r, int16_t v, const char* what) {
            // Failure zeroes the value; a whole answer within int16 must read exactly, so 32767 is
            // done and 32768 gives -4.
            EXPECT_READ_RESULT(r, where << " " << what);
            numeric(c, r, what);
            if (*r != 0) { EXPECT_EQ(v, 0) << where << " " << what; }
            const Answer& a = answers[c];
            if (exact && a.whole) {
                const bool fits = *a.whole >= INT16_MIN && *a.whole <= INT16_MAX;
                EXPECT_EQ(r, fits ? 0 : -4) << where << " " << what << " '" << a.text << "'";
                if (fits) { EXPECT_EQ(v, *a.whole) << where << " " << what; }
            }
        };
        {
            int16_t v = 99;
            Result r = io().GetInput(v);
            int16Read('I', r, v, "GetInput");
            v = 99;
            // The channel is 0 or 1.
            r = io().GetAnalogInput(v, "A", static_cast<int16_t>(rnd.number(0, 1)));
            int16Read('A', r, v, "GetAnalogInput");
            v = 99;
            r = io().GetOutput(v);
            int16Read('R', r, v, "GetOutput");
        }
        for (int which = 0; which < 2; ++which) {
            int32_t v = 99;
            // Encoder position is read with 'E', speed with 'V'.
            const char c = which == 0 ? 'E' : 'V';
            const Result r = which == 0 ? io().GetEncoderPosition(v) : io().GetEncoderSpeed(v);
            EXPECT_READ_RESULT(r, where);
            numeric(c, r, "encoder");
            if (*r != 0) { EXPECT_EQ(v, 0) << where; }
            const Answer& a = answers[c];
            if (exact && a.whole) {
                // Same rules as the 16-bit reads but with int32 bounds, so 9999999999 gives -4.
                const bool fits = *a.whole >= INT32_MIN && *a.whole <= INT32_MAX;
                EXPECT_EQ(r, fits ? 0 : -4) << where << " '" << a.text << "'";
                if (fits) { EXPECT_EQ(v, *a.whole) << where; }
            }
        }
        {
            int16_t rise = 99, fall = 99;
            const Result r = io().GetInputChange(rise, fall);
            EXPECT_READ_RESULT(r, where);
            const std::string seen = seenText(answers['C'].text);
            // The two counts need exactly one blank after the leading ones are stripped: "12 -7"
            // may read, "12  -7" must fail; a failure zeroes both.
            if (noEcho || (exact && std::count(seen.begin(), seen.end(), ' ') != 1)) { EXPECT_EQ(r, -4) << where; }
            if (*r != 0) { EXPECT_TRUE(rise == 0 && fall == 0) << where; }
        }
        {
            std::string info = "stale", key = "stale", keys = "stale";
            const Result r1 = io().GetDevInfo(info);
            const Result r2 = io().GetFirstKey(key);
            const Result r3 = io().GetKeyboardBuffer(keys, "A", static_cast<int16_t>(rnd.number(1, 16)));
            // Each text read is paired with its output and the letter it sends, GetKeyboardBuffer
            // reading 'K' like GetFirstKey.
            for (const auto& [r, out, c] :
                 {std::tuple{r1, info, 'M'}, std::tuple{r2, key, 'K'}, std::tuple{r3, keys, 'K'}}) {
                EXPECT_READ_RESULT(r, where << " " << c);
                if (*r != 0) {
                    // A failed text read leaves an empty string instead of "stale".
                    EXPECT_EQ(out, "") << where << " " << c;
                } else if (exact) {
                    EXPECT_EQ(out, seenText(answers[c].text)) << where << " " << c;
                }
            }
            if (exact) {
                EXPECT_EQ(*r1 == 0, !seenText(answers['M'].text).empty()) << where;
                // The first key succeeds only for exactly one character, while device info and the
                // keyboard buffer need a non-empty answer.
                EXPECT_EQ(*r2 == 0, seenText(answers['K'].text).size() == 1) << where;
                EXPECT_EQ(*r3 == 0, !seenText(answers['K'].text).empty()) << where;
            }
        }
    }
}

// Position, distance and speed arguments given as any text: a type mismatch,
// a range error, or a frame whose number the board can read.
TEST_F(GarbledAnswers, VariantArgumentsAreRefusedOrSentAsPlainNumbers) {
    RandomText rnd(515);
    int sent = 0;
    for (int i = 0; i < 400; ++i) {
        // Numberish texts, or near misses of "8388607", and sometimes doubles that are NaN, huge,
        // fractional or negative zero.
        Variant value = rnd.chance(70) ? Variant(rnd.numberish()) : Variant(rnd.mutate("8388607", 3));
        if (rnd.chance(10))
            value = Variant(rnd.pick(std::vector<double>{std::nan(""), 1e300, -1e300, 8388607.5, -0.0}));
        // Six methods that send a number in their frame.
        const int method = static_cast<int>(rnd.number(0, 5));
        // Called before each method so that wire(4) below sees only the frame this method sends.
        wire();
        try {
            Result r;
            switch (method) {
            case 0:
                r = stepper().SetOrigin("A", value);
                break;
            case 1:
                r = stepper().GoToPosition("A", value);
                break;
            case 2:
                r = stepper().SetTripPoint("A", value, rnd.chance(50));
                break;
            case 3:
                r = stepper().IndexPlus("A", value);
                break;
            case 4:
                r = stepper().IndexMinus("A", value);
                break;
            default:
                r = stepper().SetJogSpeed("A", eBoard_KRO, value);
                break;
            }
            ASSERT_TRUE(r.has_value()) << i;
            // A value not refused must be sent, and the send must succeed.
            EXPECT_EQ(*r, 0) << i;
            ++sent;
            const std::string w = wire(4);
            ASSERT_GE(w.size(), 4u) << i;
            // The number is what lies between the first three characters of the frame and its last
            // one.
            const std::string number = w.substr(3, w.size() - 4);
            const auto n = parseNumber(number);
            ASSERT_TRUE(n) << "round " << i << " sent '" << w << "'";
            // The number sent must read as a number of magnitude at most 16777215.
            EXPECT_LE(std::abs(*n), 16777215.0) << i;
        } catch (const Error& e) {
            // The refusal is a type mismatch or a range error: kErrorBase + 3 for SetJogSpeed,
            // kErrorBase + 2 for the position methods.
            const int32_t range = kErrorBase + (method == 5 ? 3 : 2);
            EXPECT_TRUE(e.number() == kTypeMismatch || e.number() == range) << i << " " << e.number();
        } catch (...) { ADD_FAILURE() << "round " << i << ": an exception other than kinvora::Error"; }
    }
    // More than 20 of the 400 values must reach the board, so the wire checks above run and not
    // only the refusals.
    EXPECT_GT(sent, 20);  // the table reaches the board, not only the checks
}

}  // namespace
