#pragma once
// Lets the library's waits run the panel's windows: pending events are
// delivered while it waits, and it wakes as soon as the port has data.
#include <memory>

#include "kinvora/EventPump.h"

class QSocketNotifier;
class QTimer;

class QtEventPump : public kinvora::EventPump {
public:
    QtEventPump();
    ~QtEventPump() override;
    void deliverPending() override;
    void waitUntil(int fd, kinvora::Clock::time_point deadline) override;

private:
    // Kept between waits: a wait per received byte is common on a slow
    // line, and registering a watch and a timer with the event dispatcher
    // each time would cost more than the wait itself.
    std::unique_ptr<QSocketNotifier> notifier_;
    int notifierFd_ = -1;
    std::unique_ptr<QTimer> timer_;
};

// Sleeps until at least one event has been handled, then returns.
void WaitForNextEvent();
