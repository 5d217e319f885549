#pragma once
// A small variant for the arguments that take "a number, or anything that
// reads as one": positions, distances, speeds. It holds nothing, a number or
// a text. Numbers print with the standard number-to-text conversion; a text
// takes part in comparisons and arithmetic through its numeric value, and a
// text that is not a number raises the type-mismatch error (13).
#include "kinvora/Export.h"
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace kinvora {

// Number of the type-mismatch error and its description.
inline constexpr int32_t kTypeMismatch = 13;
inline constexpr const char* kTypeMismatchText = "Type mismatch";
// Number of the overflow error and its description.
inline constexpr int32_t kOverflow = 6;
inline constexpr const char* kOverflowText = "Overflow";

// The value of a decimal number text: optional blanks, an optional sign,
// digits with an optional decimal point and exponent, optional blanks.
// Empty when the text is not such a number ("", "12abc", "1,5").
KINVORA_API std::optional<double> parseNumber(std::string_view text);

// The standard number-to-text conversion: whole numbers without a fraction
// ("2000", "-5"), others with up to 15 significant digits ("0.5", "1234.25"),
// very large or small magnitudes in exponent form ("1E+20"); "." is the
// decimal point whatever the locale.
KINVORA_API std::string numberToText(double value);

class KINVORA_API Variant {
public:
    enum class Kind { Empty, Number, Text };

    Variant() = default;
    template <class T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
    Variant(T number) : kind_(Kind::Number), number_(static_cast<double>(number)) {}
    Variant(const char* text) : kind_(Kind::Text), text_(text ? text : "") {}
    Variant(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
    Variant(std::string_view text) : kind_(Kind::Text), text_(text) {}

    Kind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == Kind::Empty; }
    bool isNumber() const { return kind_ == Kind::Number; }
    bool isText() const { return kind_ == Kind::Text; }

    // The numeric value: 0 when empty. A text that is not a number raises
    // kinvora::Error(13, source, "Type mismatch").
    double toNumber(const std::string& source = "Variant") const;

    // The value as text: empty for the empty variant, the number's standard
    // conversion, or the text itself.
    std::string toText() const;

    // Equal when both hold the same kind and value, or when one holds a
    // number and the other a text that reads as the same number.
    friend KINVORA_API bool operator==(const Variant& a, const Variant& b);

private:
    Kind kind_ = Kind::Empty;
    double number_ = 0;
    std::string text_;
};

}  // namespace kinvora
