#pragma once
// The module's event pump: while the library waits for the line, an answer or
// a pause, other Python threads run. The wait gives up the interpreter lock
// around its poll; a call from another thread that may end the wait (a stop
// request, the port closed, the line freed) wakes it through a pipe. Every
// wait runs the interpreter's signal handlers at least every 100 ms, so Ctrl-C
// ends it with KeyboardInterrupt.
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

    // Runs the interpreter's pending signal handlers (main thread only, as
    // Python does); one that raises, as SIGINT's does, leaves as
    // py::error_already_set, which the library lets pass.
    void checkInterrupt() override;
    // Runs `call` without the interpreter lock.
    void runBlocking(const std::function<void()>& call) override;

    // Ends a wait in progress on another thread (a spurious return for it).
    void wake();

private:
    // The interpreter's default switch interval.
    static constexpr auto kSwitchInterval = std::chrono::milliseconds(5);
    // The longest sleep between two looks at the signals.
    static constexpr auto kSignalInterval = std::chrono::milliseconds(100);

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
