#pragma once
// The one exception type that leaves the library: a number, a source and a
// description, as errors of an object interface carry them.
#include "kinvora/Export.h"
#include <cstdint>
#include <stdexcept>
#include <string>

namespace kinvora {

// Base of the interface errors; argument errors add the 1-based argument position.
inline constexpr int32_t kErrorBase = -2147221504;

class KINVORA_API Error : public std::runtime_error {
public:
    Error(int32_t number, std::string source, std::string description)
        : std::runtime_error(source + ": " + description),
          number_(number), source_(std::move(source)), description_(std::move(description)) {}

    int32_t number() const noexcept { return number_; }
    const std::string& source() const noexcept { return source_; }
    const std::string& description() const noexcept { return description_; }

private:
    int32_t number_;
    std::string source_;
    std::string description_;
};

// Errors of the serial port service (raised by the port layer, passed on with
// the property name or routine tag as source).
namespace serial_error {
inline constexpr int32_t kInvalidPortNumber = 8002;
inline constexpr int32_t kPortAlreadyOpen = 8005;
inline constexpr int32_t kPortInUse = 8010;
inline constexpr int32_t kPortNotOpen = 8012;
inline constexpr int32_t kInvalidSettings = 380;
inline constexpr int32_t kWriteFailed = 8020;
}  // namespace serial_error

}  // namespace kinvora
