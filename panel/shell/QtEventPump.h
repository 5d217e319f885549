#pragma once
// Lets the library's waits run the panel's windows: pending events are
// delivered while it waits, and it wakes as soon as the port has data.
#include "kinvora/EventPump.h"

class QtEventPump : public kinvora::EventPump {
public:
    void deliverPending() override;
    void waitUntil(int fd, kinvora::Clock::time_point deadline) override;
};

// Sleeps until at least one event has been handled, then returns.
void WaitForNextEvent();
