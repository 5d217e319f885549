#pragma once
// Holding the one serial line for a routine: waiting for it, taking it,
// writing on it, reading a reply up to LF, and freeing it with the report of
// the routine's traffic.
#include <cstdint>
#include <functional>
#include <string>

#include "Wait.h"
#include "kinvora/Error.h"

namespace kinvora::link {

// CR, LF, Ctrl-C and ESC made visible as <CR>, <LF>, <^C>, <ESC>.
std::string EscapeTraffic(const std::string& text);

// Escapes both texts and hands them to the traffic sink, if any.
void RaiseDebugComm(const std::string& request, const std::string& answer);

// Waits for the free line, up to 3 s; false when it stayed busy. Yields on
// every pass when `alwaysYield`, else only outside export mode.
bool waitForLine(bool alwaysYield);

// Runs `f`; an error of the port service leaves with the source made of the
// product name and the routine's tag, e.g. "VukKinvora:[SendCMD]".
[[noreturn]] void throwTagged(const char* routine, const Error& e);
template <class F>
auto passTagged(const char* routine, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const Error& e) {
        throwTagged(routine, e);
    }
}

// The line as one routine holds it. A run-time error of the port service
// leaves through `write` tagged with the routine's name; the line then stays
// taken and nothing is reported, as only `release` frees it.
class LineHold {
public:
    explicit LineHold(const char* routine) : routine_(routine) {}

    // 0 with the line taken; -1 when the port is closed, before or just after
    // taking it; -2 when it stayed busy for 3 s (then it is not taken).
    int32_t take(bool alwaysYield);
    // Clears the port's input and writes `bytes`.
    void write(const std::string& bytes);
    // Frees the line and reports the routine's traffic.
    void release(const std::string& request, const std::string& answer);

private:
    const char* routine_;
};

// Reads one character a pass into `reply` until LF. Each pass yields first
// when `yield()` says so, gives -1 once the port is closed, reads, gives -3
// once `deadline` has passed (before looking for the LF, so a LF read on that
// pass still gives -3), and ends with 0 on LF. Without data it sleeps until
// data, an event or the deadline.
int32_t readUntilLf(std::string& reply, const Deadline& deadline, const std::function<bool()>& yield);

}  // namespace kinvora::link
