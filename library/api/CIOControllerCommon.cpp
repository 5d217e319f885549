#include "CIOControllerCommon.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>


namespace kinvora::ioc {

std::string rangeText(const std::string& name, int64_t lo, int64_t hi) {
    return commands::rangeText(name, std::to_string(lo), std::to_string(hi));
}

void raiseArgument(const char* method, int32_t offset, const std::string& description) {
    throw Error(kErrorBase + offset, std::string("vukIOCLib.") + method, description);
}

void checkRange(const char* method, int32_t offset, const char* name, int64_t value, int64_t lo, int64_t hi) {
    if (value < lo || value > hi) raiseArgument(method, offset, rangeText(name, lo, hi));
}

int32_t send(const std::string& address, const char* id, const std::string& params, std::string& answer) {
    return commands::send(address, id, params, answer);
}

std::optional<double> numericValue(const std::string& text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t i = 0, end = text.size();
    while (i < end && blank(text[i])) ++i;
    while (end > i && blank(text[end - 1])) --end;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::size_t digits = 0;
    bool point = false;
    for (std::size_t j = i; j < end; ++j) {
        const char c = text[j];
        if (std::isdigit(static_cast<unsigned char>(c))) ++digits;
        else if (c == '.' && !point) point = true;
        else return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    // from_chars reads the same text whatever the process locale says.
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + end, value);
    if (ec != std::errc() || ptr != text.data() + end) return std::nullopt;
    return negative ? -value : value;
}

namespace {
template <typename T>
std::optional<T> toInteger(const std::string& text, double lo, double hi) {
    const auto value = numericValue(text);
    if (!value) return std::nullopt;
    const double whole = std::nearbyint(*value);  // default rounding: to nearest, halves to even
    if (whole < lo || whole > hi) return std::nullopt;
    return static_cast<T>(whole);
}
}  // namespace

std::optional<int16_t> toInt16(const std::string& text) { return toInteger<int16_t>(text, -32768.0, 32767.0); }
std::optional<int32_t> toInt32(const std::string& text) {
    return toInteger<int32_t>(text, -2147483648.0, 2147483647.0);
}

}  // namespace kinvora::ioc
