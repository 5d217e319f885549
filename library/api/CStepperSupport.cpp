#include "CStepperSupport.h"

#include <cmath>

#include "kinvora/Variant.h"

namespace kinvora::stepper {

std::string source(const char* method) { return std::string("vukKROLib.") + method; }

void raiseRange(const char* method, int position, const char* name, const std::string& low,
                const std::string& high) {
    throw Error(kErrorBase + position, source(method), commands::rangeText(name, low, high));
}

void raiseBoardType(const char* method, int position) { raiseRange(method, position, "intBoardType", "0", "2"); }

void checkBoardType(const char* method, int32_t boardType, int position) {
    if (boardType < eBoard_KRO || boardType > eBoard_VAKT_on_B) raiseBoardType(method, position);
}

double roundHalfEven(double value) { return std::nearbyint(value); }  // default rounding: halves to even

int32_t send(const std::string& address, const std::string& id, const std::string& params,
             std::string& answer) {
    return commands::send(address, id, params, answer);
}

int32_t send(const std::string& address, const std::string& id, const std::string& params) {
    std::string answer;
    return send(address, id, params, answer);
}

int32_t readNumber(const std::string& address, const std::string& id, const std::string& params,
                   int32_t& value, std::string* answerOut) {
    std::string answer;
    int32_t code = send(address, id, params, answer);
    if (answerOut) *answerOut = answer;
    // A failed transaction leaves the answer empty, which is no number either.
    const auto number = parseNumber(answer);
    if (!number) return -4;
    // Whole numbers as the board sends them; a fraction rounds half to even.
    // A number beyond 32 bits is as unreadable as a word that is no number.
    const double rounded = roundHalfEven(*number);
    if (!within(rounded, INT32_MIN, INT32_MAX)) return -4;
    if (code == 0) value = static_cast<int32_t>(rounded);
    return code;
}

}  // namespace kinvora::stepper
