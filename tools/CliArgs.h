#pragma once
// Reading a method's arguments from the command line, in the method's order;
// an argument the command line leaves out takes the method's default.
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "CliCommands.h"
#include "kinvora/Variant.h"

namespace kinvora::cli {

// A command line the method cannot take: usage message and exit code 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ArgReader {
public:
    // `first` is the position of the method's first argument in `args`.
    explicit ArgReader(const Args& args, std::size_t first = 0) : args_(args), next_(first) {}

    std::string text(const std::string& fallback) { return has() ? args_[next_++] : fallback; }

    int32_t number(const char* name, int32_t fallback, int32_t low = INT32_MIN, int32_t high = INT32_MAX) {
        if (!has()) return fallback;
        const std::string& word = args_[next_++];
        const char* first = word.data();
        const char* last = first + word.size();
        if (first != last && *first == '+') ++first;
        long long value = 0;
        const auto [end, ec] = std::from_chars(first, last, value);
        if (first == last || ec != std::errc() || end != last || value < low || value > high)
            throw UsageError(std::string(name) + ": not a whole number from " + std::to_string(low) + " to " +
                             std::to_string(high) + ": '" + word + "'");
        return static_cast<int32_t>(value);
    }
    int16_t number16(const char* name, int16_t fallback) {
        return static_cast<int16_t>(number(name, fallback, INT16_MIN, INT16_MAX));
    }
    int32_t required(const char* name, int32_t low, int32_t high) {
        if (!has()) throw UsageError(std::string("missing argument ") + name);
        return number(name, 0, low, high);
    }
    bool boolean(const char* name, bool fallback) {
        if (!has()) return fallback;
        const std::string& word = args_[next_++];
        if (word == "true") return true;
        if (word == "false") return false;
        throw UsageError(std::string(name) + ": true or false, not '" + word + "'");
    }
    // Variants take the text as it is: the method reads it as a number.
    Variant variant(const Variant& fallback) { return has() ? Variant(args_[next_++]) : fallback; }

    void finish() const {
        if (has()) throw UsageError("too many arguments, from '" + args_[next_] + "' on");
    }

private:
    bool has() const { return next_ < args_.size(); }
    const Args& args_;
    std::size_t next_;
};

}  // namespace kinvora::cli
