#pragma once
// What every CIOController method shares: the export-mode check, the argument
// errors, the one transaction per call, and the reading of numeric answers.
#include <cstdint>
#include <optional>
#include <string>

#include "CommandSupport.h"

#include "kinvora/Error.h"

namespace kinvora::ioc {

using commands::exportMode;
using commands::readNumber;
using commands::send;

// "The parameter <name> is out of range, the value must be between lo and hi."
std::string rangeText(const std::string& name, int64_t lo, int64_t hi);

// Raises the argument error kErrorBase + offset with the source "vukIOCLib." + method.
[[noreturn]] void raiseArgument(const char* method, int32_t offset, const std::string& description);

// Refuses a text argument that holds LF, CR, NUL or Ctrl-C.
void checkText(const char* method, int32_t position, const char* name, const std::string& text);
inline void checkAddress(const char* method, int32_t position, const std::string& strDevAddress) {
    checkText(method, position, "strDevAddress", strDevAddress);
}

// Checks lo <= value <= hi; otherwise raises the range error of `name`.
void checkRange(const char* method, int32_t offset, const char* name, int64_t value, int64_t lo, int64_t hi);

// An answer as a 16-bit or 32-bit integer; empty when the text is not numeric
// or the number does not fit.
inline std::optional<int16_t> toInt16(const std::string& text) { return commands::answerWhole<int16_t>(text); }
inline std::optional<int32_t> toInt32(const std::string& text) { return commands::answerWhole<int32_t>(text); }

}  // namespace kinvora::ioc
