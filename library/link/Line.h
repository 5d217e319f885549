#pragma once
// Holding the one serial line for a routine: waiting for it, taking it,
// writing on it, reading a reply up to LF, and freeing it with the report of
// the routine's traffic.
#include <cstddef>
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

// Hands texts that are escaped already (by the gateway that ran the routine)
// to the traffic sink, if any.
void RaiseEscapedTraffic(std::string request, std::string answer);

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
// taken and nothing is reported, as only `release` frees it. Any other
// exception that leaves the routine (the client's pump giving up a wait, as
// on Ctrl-C in a script) frees the line: the port stays usable.
class LineHold {
public:
    explicit LineHold(const char* routine) : routine_(routine) {}
    ~LineHold();
    LineHold(const LineHold&) = delete;
    LineHold& operator=(const LineHold&) = delete;

    // 0 with the line taken; -1 when the port is closed, before or just after
    // taking it; -2 when it stayed busy for 3 s (then it is not taken).
    int32_t take(bool alwaysYield);
    // After a wait that gave up, discards what arrives until the line has
    // been quiet for the port's settle time, so a late reply is never taken
    // for the answer of the next frame. 0 when quiet; -1 when the port closed;
    // -2 when the line did not fall quiet within 3 s (nothing may be written).
    // What was discarded is counted and reported as traffic with no request.
    int32_t settle(const std::function<bool()>& yield);
    // Clears the port's input and writes `bytes`.
    void write(const std::string& bytes);
    // Frees the line and reports the routine's traffic.
    void release(const std::string& request, const std::string& answer);

private:
    const char* routine_;
    bool taken_ = false;
    bool keptByError_ = false;
};

// Longer than any board's answer by far: a reply that grows past its echo
// and this much more is a flood, not an answer.
inline constexpr std::size_t kLongestAnswer = 64 * 1024;

// Reads the reply into `reply` until LF. Each pass yields first when
// `yield()` says so, gives -1 once the port is closed, reads what has arrived
// up to a LF, gives -3 once `deadline` has passed (before looking for the LF,
// so a LF read on that pass still gives -3), and ends with 0 on LF. A reply
// that reaches `longest` bytes without a LF ends it at once with -4. Without data it sleeps
// until data, an event or the deadline; before `firstLook` (when the reply
// cannot be whole yet) it sleeps until then without watching the port.
int32_t readUntilLf(std::string& reply, const Deadline& deadline, const std::function<bool()>& yield,
                    std::size_t longest = kLongestAnswer, Clock::time_point firstLook = {});

}  // namespace kinvora::link
