#include "Wait.h"

#include <poll.h>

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

void pollUntil(int fd, const Deadline& deadline) {
    constexpr long long kSliceMs = 100;
    while (true) {
        if (auto* pump = eventPump()) pump->checkInterrupt();
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline.remaining()).count();
        if (left <= 0) return;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(fd >= 0 ? &p : nullptr, fd >= 0 ? 1 : 0,
                                 static_cast<int>(std::min<long long>(left, kSliceMs)));
        if (ready != 0 || left <= kSliceMs) return;
    }
}

}  // namespace kinvora::link
