#include "Wait.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "PortHost.h"

namespace kinvora::link {

Deadline::Deadline(double seconds) {
    // About 30 years: endless for any wait, and the sum stays within the clock's range.
    constexpr double kLongest = 1e9;
    if (!(seconds < kLongest)) seconds = kLongest;  // NaN lands here too
    if (seconds < 0) seconds = 0;
    at_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

Clock::duration Deadline::remaining() const { return std::max(at_ - Clock::now(), Clock::duration::zero()); }

void yieldOnce() {
    if (auto* pump = eventPump()) pump->deliverPending();
}

void waitForPort(const Deadline& deadline, bool withEvents) {
    const int fd = host().port().fd();
    if (fd < 0) return;  // closed meanwhile: the caller sees it at once
    if (withEvents && eventPump()) eventPump()->waitUntil(fd, deadline.at());
    else pollUntil(fd, deadline);
}

void waitForEvents(const Deadline& deadline, bool withEvents) {
    if (withEvents && eventPump()) eventPump()->waitUntil(-1, deadline.at());
    else pollUntil(-1, deadline);
}

void closeWatched(int fd) {
    if (fd < 0) return;
    if (auto* pump = eventPump()) pump->forgetDescriptor(fd);
    ::close(fd);
}

timespec sleepFor(Clock::duration left) {
    // To the nanosecond: a wait rounded up to whole milliseconds would add
    // up to a millisecond to every short wait (a quick probe, a settle).
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::min<Clock::duration>(left, std::chrono::minutes(1)))
                        .count();
    return timespec{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

void pollUntil(int fd, const Deadline& deadline) {
    // In slices, so a client's pump can check for an interrupt (Ctrl-C in a
    // script) even while nothing else happens.
    constexpr Clock::duration kSlice = std::chrono::milliseconds(100);
    while (true) {
        if (auto* pump = eventPump()) pump->checkInterrupt();
        const auto left = deadline.remaining();
        if (left <= Clock::duration::zero()) return;
        pollfd p{fd, POLLIN, 0};
        const timespec wait = sleepFor(std::min(left, kSlice));
        const int ready = ::ppoll(fd >= 0 ? &p : nullptr, fd >= 0 ? 1 : 0, &wait, nullptr);
        if (ready != 0 || left <= kSlice) return;
    }
}

}  // namespace kinvora::link
