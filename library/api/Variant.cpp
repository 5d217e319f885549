/*
 * Converts between number texts and doubles and implements Variant's conversions and equality.
 * parseNumber is the one path from text to number: toNumber and the mixed-kind branch of
 * operator== both rely on it. numberToText is the reverse, used by toText.
 */
#include "kinvora/Variant.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "kinvora/Error.h"

namespace kinvora {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::optional<double> parseNumber(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    bool negative = false;
    // The sign is removed by hand and applied at the end, because from_chars accepts a leading
    // minus but never a plus.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Digits or a point must follow: no "inf", "nan", no second sign.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.'))
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole remaining text must be consumed, so "1.5x" fails; an overflowing "1e999" is
    // refused through ec or isfinite.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

std::string numberToText(double value) {
    if (value == 0) return "0";  // also for the negative zero
    char buf[64];
    // Fifteen significant digits in general format, so 1e20 comes out as "1e+20" before the loop
    // below upcases the e.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    if (ec != std::errc()) return "0";
    std::string text(buf, end);
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

double Variant::toNumber(const std::string& source) const {
    switch (kind_) {
    // An Empty variant reads as 0; only a text that parseNumber refuses raises kTypeMismatch with
    // the caller's source.
    case Kind::Empty: return 0;
    case Kind::Number: return number_;
    case Kind::Text:
        if (auto n = parseNumber(text_)) return *n;
        throw Error(kTypeMismatch, source, kTypeMismatchText);
    }
    return 0;
}

std::string Variant::toText() const {
    switch (kind_) {
    case Kind::Empty: return {};
    case Kind::Number: return numberToText(number_);
    case Kind::Text: return text_;
    }
    return {};
}

bool operator==(const Variant& a, const Variant& b) {
    using K = Variant::Kind;
    if (a.kind_ == b.kind_) {
        if (a.kind_ == K::Number) return a.number_ == b.number_;
        if (a.kind_ == K::Text) return a.text_ == b.text_;
        // Two Empty variants are equal.
        return true;
    }
    const Variant& num = a.kind_ == K::Number ? a : b;
    const Variant& text = a.kind_ == K::Text ? a : b;
    // Any other mixed pair, such as Empty with Number, is unequal; a Number equals a Text when the
    // text parses to the same value, so 3 equals " 3.0".
    if (num.kind_ != K::Number || text.kind_ != K::Text) return false;
    const auto n = parseNumber(text.text_);
    return n && *n == num.number_;
}

}  // namespace kinvora
