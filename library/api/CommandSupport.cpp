/*
 * Implements the shared command helpers. The export flag comes from the library's link state.
 * Argument texts are screened for framing characters before any frame is built. Every board
 * transaction goes through link::SendCMD with the same fixed options. Answer texts become numbers
 * by refusing exponent forms, running the common parser, then rounding and checking the range.
 */
#include "CommandSupport.h"

#include <cmath>

#include "LibState.h"
#include "Transaction.h"
#include "kinvora/Error.h"
#include "kinvora/Variant.h"

namespace kinvora::commands {

bool exportMode() { return link::state().exportMode; }

std::string rangeText(const std::string& name, const std::string& low, const std::string& high) {
    return "The parameter <" + name + "> is out of range, the value must be between " + low + " and " + high +
           ".";
}

void checkFrameText(const std::string& source, int position, const char* name, const std::string& text) {
    // Stops at the first offending character in text order, so "a\r\n" reports CR; an empty text
    // passes.
    for (const char c : text) {
        const char* what = nullptr;
        switch (c) {
            case '\0': what = "NUL (character 0)"; break;
            case '\x03': what = "Ctrl-C (character 3)"; break;
            case '\n': what = "LF (character 10)"; break;
            case '\r': what = "CR (character 13)"; break;
            default: continue;
        }
        throw Error(kErrorBase + position, source,
                    std::string("The parameter <") + name + "> holds " + what +
                        ", which cannot be sent inside a command.");
    }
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
    // The number texts of the standard conversion, less the exponent forms.
    if (text.find_first_of("eE") != std::string::npos) return std::nullopt;
    return parseNumber(text);
}

std::optional<double> answerWhole(const std::string& text, double low, double high) {
    const auto value = answerNumber(text);
    if (!value) return std::nullopt;
    const double whole = std::nearbyint(*value);  // default rounding: to nearest, halves to even
    // The negated test also fails a NaN; for example, "2.5" becomes 2 and passes for [0, 255],
    // while "300" fails there.
    if (!(whole >= low && whole <= high)) return std::nullopt;
    return whole;
}

}  // namespace kinvora::commands
