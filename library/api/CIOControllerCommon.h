#pragma once
// What every CIOController method shares: the export-mode check, the argument
// errors, the one transaction per call, and the reading of numeric answers.
#include <cstdint>
#include <optional>
#include <string>

#include "CommandSupport.h"

#include "kinvora/Error.h"

namespace kinvora::ioc {

// True in export mode: the method sends nothing and returns an empty Result.
using commands::exportMode;

// "The parameter <name> is out of range, the value must be between lo and hi."
std::string rangeText(const std::string& name, int64_t lo, int64_t hi);

// Raises the argument error kErrorBase + offset with the source "vukIOCLib." + method.
[[noreturn]] void raiseArgument(const char* method, int32_t offset, const std::string& description);

// Checks lo <= value <= hi; otherwise raises the range error of `name`.
void checkRange(const char* method, int32_t offset, const char* name, int64_t value, int64_t lo, int64_t hi);

// One frame with the separator on, the answer awaited, a 3-second time-out.
int32_t send(const std::string& address, const char* id, const std::string& params, std::string& answer);

// Numeric text: optional blanks, an optional sign, decimal digits with an
// optional fraction, optional blanks. A fraction rounds to the nearest whole
// number, halves to even.
std::optional<double> numericValue(const std::string& text);
// The answer as a 16-bit or 32-bit integer; empty when the text is not numeric
// or the number does not fit.
std::optional<int16_t> toInt16(const std::string& text);
std::optional<int32_t> toInt32(const std::string& text);

}  // namespace kinvora::ioc
