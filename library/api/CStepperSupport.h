#pragma once
// What every CStepper method shares: the mode test, the argument errors with
// their fixed texts, the one transaction and the reading of numeric answers.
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

// Checks that intBoardType is 0 to 2, else raises the board-type error.
void checkBoardType(const char* method, int32_t boardType, int position = 2);

// Nearest whole number, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
double roundHalfEven(double value);

// True when `value` lies in [low, high]; a NaN never does.
inline bool within(double value, double low, double high) { return value >= low && value <= high; }

// One command to one board: separator on, answer awaited, 3 s.
int32_t send(const std::string& address, const std::string& id, const std::string& params,
             std::string& answer);
int32_t send(const std::string& address, const std::string& id, const std::string& params = {});

// Sends a read-back command and reads its answer as a 32-bit number. Any
// failure, or an answer that is not a number of that range, gives -4; on 0
// `value` holds the number. `answer` receives the answer text.
int32_t readNumber(const std::string& address, const std::string& id, const std::string& params,
                   int32_t& value, std::string* answer = nullptr);

// Sets *out (when given) to whether `bit` of `word` is 1.
inline void deliverBit(bool* out, int32_t word, int bit) {
    if (out) *out = ((word >> bit) & 1) != 0;
}
inline void clear(bool* out) {
    if (out) *out = false;
}

}  // namespace kinvora::stepper
