#pragma once
// How the serial link waits: one deadline per wait, and sleeps that end when
// the port has data, the client's pump has handled an event, or the deadline
// passes. Nothing here spins.
#include <time.h>

#include <chrono>

#include "kinvora/EventPump.h"

namespace kinvora::link {

// The end of one wait, fixed once from its length in seconds.
class Deadline {
public:
    // A negative length is due at once. A length that is no number, endless or
    // beyond the clock's reach is endless in all but name (about 30 years):
    // a time-out that is no number never comes.
    explicit Deadline(double seconds);
    explicit Deadline(Clock::time_point at) : at_(at) {}

    bool expired() const { return Clock::now() >= at_; }
    // Zero once expired.
    Clock::duration remaining() const;
    Clock::time_point at() const { return at_; }

private:
    Clock::time_point at_;
};

// Lets the client's pending events run once (nothing without a pump).
void yieldOnce();
// Sleeps until the port has data, a client event was handled (when
// `withEvents`), or the deadline passes. A closed port returns at once.
void waitForPort(const Deadline& deadline, bool withEvents);
// Sleeps until a client event was handled (when `withEvents`) or the deadline passes.
void waitForEvents(const Deadline& deadline, bool withEvents);

// The library's own wait, without client events: until `fd` is readable
// (fd < 0: nothing to watch) or the deadline passes. It sleeps 100 ms at a
// time and asks the pump, if any, whether the client abandons the wait.
void pollUntil(int fd, const Deadline& deadline);
// Closes a descriptor that may have been waited on, after telling the pump,
// which may keep its watch on it between waits.
void closeWatched(int fd);
// `left`, at most a minute, as ppoll's time-out.
timespec sleepFor(Clock::duration left);

}  // namespace kinvora::link
