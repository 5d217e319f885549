// The variant of positions, distances and speeds: what reads as a number,
// how numbers print, and the type-mismatch error.
#include <gtest/gtest.h>

#include "kinvora/Error.h"
#include "kinvora/Variant.h"

using namespace kinvora;

// Accepts an optional sign, a decimal fraction and an exponent, with blanks around the number.
// Yields nothing for infinities, NaN, hex, a comma, inner blanks, or a value too large for a
// double such as 1e999.
TEST(Variant, ParsesDecimalNumbersOnly) {
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"2000", 2000}, {"-1234", -1234}, {"+5", 5}, {" 12 ", 12}, {"\t7", 7}, {"1.5", 1.5}, {".5", 0.5},
        {"-0", 0}, {"1e3", 1000}, {"2E-1", 0.2},
        {"", std::nullopt}, {" ", std::nullopt}, {"-", std::nullopt}, {"abc", std::nullopt},
        {"12abc", std::nullopt}, {"1,5", std::nullopt}, {"1 2", std::nullopt}, {"--1", std::nullopt},
        {"inf", std::nullopt}, {"nan", std::nullopt}, {"0x10", std::nullopt}, {"1e999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseNumber(c.text), c.value) << '"' << c.text << '"';
}

// Prints fifteen significant digits: 0.1 + 0.2 prints as 0.3 and 123456789012345 stays in full.
// From 1e15 the exponent form is used, with at least two exponent digits, and -0 loses its sign.
TEST(Variant, PrintsWithTheStandardConversion) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {2000, "2000"}, {-8388607, "-8388607"}, {0, "0"}, {-0.0, "0"}, {0.5, "0.5"}, {2000.5, "2000.5"},
        {-1234.25, "-1234.25"}, {16777215, "16777215"}, {123456789012345, "123456789012345"},
        {1e15, "1E+15"}, {1e-5, "1E-05"}, {0.0001, "0.0001"}, {0.1 + 0.2, "0.3"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberToText(c.value), c.text) << c.value;
}

TEST(Variant, HoldsNothingANumberOrAText) {
    // A text equals a number when it parses to that number, but two texts compare as strings. An
    // empty variant is not equal to 0, although it converts to 0.
    const Variant empty, number = 2000, real = 2.5, text = "2000", bad = "12abc";
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.toNumber(), 0);
    EXPECT_EQ(empty.toText(), "");
    EXPECT_TRUE(number.isNumber());
    EXPECT_EQ(number.toText(), "2000");
    EXPECT_EQ(real.toText(), "2.5");
    EXPECT_TRUE(text.isText());
    EXPECT_EQ(text.toNumber(), 2000);
    EXPECT_EQ(Variant(std::string(" -7 ")).toText(), " -7 ");  // a text prints as itself

    EXPECT_EQ(number, text);
    EXPECT_EQ(text, number);
    EXPECT_FALSE(Variant("2000.0") == Variant("2000"));  // two texts compare as texts
    EXPECT_FALSE(bad == Variant(12));
    EXPECT_FALSE(empty == Variant(0));

    try {
        // Given a source name, toNumber throws on unreadable text instead of returning a value,
        // and error 13 carries that name as its source.
        bad.toNumber("vukKROLib.GoToPosition");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 13);
        EXPECT_EQ(e.source(), "vukKROLib.GoToPosition");
        EXPECT_EQ(e.description(), "Type mismatch");
    }
}
