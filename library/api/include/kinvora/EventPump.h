#pragma once
// How the library lets its client's event loop run while it waits.
#include "kinvora/Export.h"
#include <chrono>
#include <functional>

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

    // Called at least every 100 ms of every wait of the library, also where
    // no client events are delivered (export mode). A client that must be able
    // to abandon a wait (Python's Ctrl-C) throws from here; the library then
    // unwinds with the line freed. The default does nothing.
    virtual void checkInterrupt() {}

    // Runs `call`, a blocking system call that touches none of the library's
    // state (the host lookup and connect of a remote port), so that the
    // client's other threads may run meanwhile (Python: without the
    // interpreter lock). No client events are delivered. The default runs it.
    virtual void runBlocking(const std::function<void()>& call) { call(); }

    // Called just before the library closes `fd`, a descriptor it may have
    // passed to waitUntil: a pump that keeps its watch on a descriptor
    // between waits (registering one per wait would cost more than a short
    // wait itself) drops that watch here. The default does nothing.
    virtual void forgetDescriptor(int fd) { (void)fd; }
};

// Installs the process-wide pump (nullptr: the library's own poll()-based wait,
// with no client events). The pump must outlive its installation.
KINVORA_API void setEventPump(EventPump* pump);
KINVORA_API EventPump* eventPump();

}  // namespace kinvora
