#pragma once
// How the library lets its client's event loop run while it waits.
#include "kinvora/Export.h"
#include <chrono>

namespace kinvora {

using Clock = std::chrono::steady_clock;

class KINVORA_API EventPump {
public:
    virtual ~EventPump() = default;

    // Deliver every client event pending now, then return. Never blocks.
    virtual void deliverPending() = 0;

    // Block until `fd` is readable (fd < 0: no descriptor to watch), a client
    // event arrives, or `deadline` passes, whichever comes first. Spurious
    // early returns are allowed; the library re-checks its own conditions.
    virtual void waitUntil(int fd, Clock::time_point deadline) = 0;
};

// Installs the process-wide pump (nullptr: the library's own poll()-based wait,
// with no client events). The pump must outlive its installation.
KINVORA_API void setEventPump(EventPump* pump);
KINVORA_API EventPump* eventPump();

}  // namespace kinvora
