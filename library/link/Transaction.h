#pragma once
// One command/answer transaction on the line, the yielding delay, and the
// traffic echo.
#include <cstdint>
#include <string>

#include "kinvora/EventPump.h"

namespace kinvora::link {

int32_t SendCMD(const std::string& CMDDevAdd, const std::string& CMDId, const std::string& CMDParams,
                std::string& CMDAnswer, bool boolSpaceBeforeCMDId, bool boolWaitAnswer,
                float sngTimeoutAnswer);

// Waits `milliseconds`, yielding when allowed; ends early on the stop-wait flag.
void Delay(float milliseconds, bool allowYield);

// CR, LF, Ctrl-C and ESC made visible as <CR>, <LF>, <^C>, <ESC>.
std::string EscapeTraffic(const std::string& text);

// Escapes both texts and raises DebugComm on the event target, if any.
void RaiseDebugComm(const std::string& request, const std::string& answer);

// Yield: let the client's pending events run once.
void yieldOnce();
// Sleep until the port has data, a client event arrives (when `withEvents`),
// or the deadline passes.
void waitForPort(Clock::time_point deadline, bool withEvents);
// Sleep until a client event arrives (when `withEvents`) or the deadline passes.
void waitForEvents(Clock::time_point deadline, bool withEvents);

// Seconds since `start`, on the monotonic clock.
double secondsSince(Clock::time_point start);

// `seconds` after `start`; negative lengths are due at once, and very long or
// endless ones (NaN too) stay within the clock's range.
Clock::time_point deadlineAfter(Clock::time_point start, double seconds);

// Waits for the free line as the resets and SendCMD do; false after 3 s.
// Yields on every pass when `alwaysYield`, else only in normal library mode.
bool waitForLine(bool alwaysYield);

}  // namespace kinvora::link
