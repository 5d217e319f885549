#include "CommandSupport.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

#include "LibState.h"
#include "Transaction.h"

namespace kinvora::commands {

bool exportMode() { return link::state().exportMode; }

std::string rangeText(const std::string& name, const std::string& low, const std::string& high) {
    return "The parameter <" + name + "> is out of range, the value must be between " + low + " and " + high +
           ".";
}

int32_t send(const std::string& address, const std::string& id, const std::string& params,
             std::string& answer) {
    return link::SendCMD(address, id, params, answer, true, true, 3.0f);
}

int32_t send(const std::string& address, const std::string& id, const std::string& params) {
    std::string answer;
    return send(address, id, params, answer);
}

std::optional<double> answerNumber(const std::string& text) {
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

std::optional<double> answerWhole(const std::string& text, double low, double high) {
    const auto value = answerNumber(text);
    if (!value) return std::nullopt;
    const double whole = std::nearbyint(*value);  // default rounding: to nearest, halves to even
    if (!(whole >= low && whole <= high)) return std::nullopt;
    return whole;
}

}  // namespace kinvora::commands
