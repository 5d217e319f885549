#pragma once
// What every CStepper method shares: the mode test, the argument errors with
// their fixed texts, the one transaction and the reading of numeric answers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CommandSupport.h"

#include "kinvora/Kinvora.h"

namespace kinvora::stepper {

// "vukKROLib." followed by the method name.
std::string source(const char* method);

using commands::exportMode;

// Raises kErrorBase + position with "The parameter <name> is out of range,
// the value must be between LOW and HIGH.".
[[noreturn]] void raiseRange(const char* method, int position, const char* name, const std::string& low,
                             const std::string& high);
// The board-type error (0 to 2) at `position`.
[[noreturn]] void raiseBoardType(const char* method, int position);

// Refuses an address that holds LF, CR, NUL or Ctrl-C (argument `position`).
void checkAddress(const char* method, int position, const std::string& strDevAddress);

// Checks that intBoardType is 0 to 2, else raises the board-type error.
void checkBoardType(const char* method, int32_t boardType, int position = 2);

// Nearest whole number, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
double roundHalfEven(double value);

// True when `value` lies in [low, high]; a NaN never does.
inline bool within(double value, double low, double high) { return value >= low && value <= high; }

// One command to one board, and the reading of its numeric answer.
using commands::readNumber;
using commands::send;

// The output port bits: five on a KRO, one on a VAKT.
inline constexpr int16_t kKroPortMask = 31;
inline constexpr int16_t kVaktPortMask = 1;

// Sends a read-back command whose answer is a word of flags, and hands bit
// bits[i] of the word to outputs[i] (each may be null): every given output is
// false first and filled only when the result is 0.
template <std::size_t N>
int32_t readFlags(const std::string& address, const std::string& id, const std::string& params,
                  bool* const (&outputs)[N], const int (&bits)[N]) {
    for (bool* out : outputs)
        if (out) *out = false;
    int32_t word = 0;
    const int32_t code = readNumber(address, id, params, word);
    if (code == 0)
        for (std::size_t i = 0; i < N; ++i)
            if (outputs[i]) *outputs[i] = ((word >> bits[i]) & 1) != 0;
    return code;
}

}  // namespace kinvora::stepper
