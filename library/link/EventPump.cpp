#include "kinvora/EventPump.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace kinvora {

namespace {
EventPump* gPump = nullptr;
}

void setEventPump(EventPump* pump) { gPump = pump; }
EventPump* eventPump() { return gPump; }

namespace link {

// The wait used when no client pump is installed, and in export mode.
void pollUntil(int fd, Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return;
    pollfd p{fd, POLLIN, 0};
    ::poll(fd >= 0 ? &p : nullptr, fd >= 0 ? 1 : 0, static_cast<int>(std::min<long long>(left, 60000)));
}

}  // namespace link
}  // namespace kinvora
