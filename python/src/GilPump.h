#pragma once
// The module's event pump: while the library waits for the line, an answer or
// a pause, other Python threads run. The wait gives up the interpreter lock
// around its poll; a call from another thread that may end the wait (a stop
// request, the port closed, the line freed) wakes it through a pipe.
#include <atomic>
#include <chrono>

#include "kinvora/EventPump.h"

namespace vukkinvora {

class GilPump final : public kinvora::EventPump {
public:
    GilPump();
    ~GilPump() override;
    GilPump(const GilPump&) = delete;
    GilPump& operator=(const GilPump&) = delete;

    // Lets another Python thread take the lock once, then takes it back.
    void deliverPending() override;
    // Polls `fd` (when >= 0) and the wake pipe until `deadline`, without the lock.
    void waitUntil(int fd, kinvora::Clock::time_point deadline) override;

    // Ends a wait in progress on another thread (a spurious return for it).
    void wake();

private:
    // The interpreter's default switch interval.
    static constexpr auto kSwitchInterval = std::chrono::milliseconds(5);

    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::atomic<int> waiters_{0};
    std::atomic<kinvora::Clock::time_point> lastHandOver_{};
};

GilPump& pump();

// Wakes the waiting threads when the call that created it returns: whatever a
// library call changed (the line freed, a stop flag, the port) is re-checked.
struct WakeOnExit {
    WakeOnExit() = default;
    WakeOnExit(const WakeOnExit&) = delete;
    WakeOnExit& operator=(const WakeOnExit&) = delete;
    ~WakeOnExit() { pump().wake(); }
};

}  // namespace vukkinvora
