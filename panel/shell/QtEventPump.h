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
    void forgetDescriptor(int fd) override;

private:
    void watch(int fd);
    // The wait's end on a timer descriptor, to the nanosecond: one wake-up
    // at the deadline, where the event loop's timers count whole
    // milliseconds. False when there is none (the loop's timer is used).
    // A wait inside a wait needs no deadline of its own restored: the outer
    // wait returns once the handler that waited has run, and is set anew.
    bool armDeadline(kinvora::Clock::time_point deadline);
    void disarmDeadline();

    // Kept between waits, and the port's watch left on: a wait per received
    // byte is common on a slow line, and turning a watch on or off wakes the
    // event loop once more each time (the dispatcher signals its own wake-up
    // descriptor), which would cost more than the wait itself.
    std::unique_ptr<QSocketNotifier> notifier_;
    int notifierFd_ = -1;
    std::unique_ptr<QTimer> timer_;
    int deadlineFd_ = -1;
    bool deadlineTried_ = false;
    std::unique_ptr<QSocketNotifier> deadlineWatch_;
    bool inLibraryCall_ = false;  // inside waitUntil or deliverPending
    // When the last wait ran the event loop: what was pending then has been
    // delivered, so the library's yield that follows each wait at once need
    // not pass the loop (and poll the port) a second time.
    kinvora::Clock::time_point waitEnded_{};
};

// Delivers every pending event, then returns; never blocks.
void DeliverPendingEvents();
// Sleeps until at least one event has been handled, then returns.
void WaitForNextEvent();
