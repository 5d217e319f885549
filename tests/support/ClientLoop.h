#pragma once
// A client event loop that counts its turns and runs a hook, and a recorder
// of the traffic echo.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kinvora/EventPump.h"
#include "kinvora/Kinvora.h"

namespace kinvora::test {

class CountingPump : public EventPump {
public:
    // A test's pump may end before the front object that still uses it.
    ~CountingPump() override {
        if (eventPump() == this) setEventPump(nullptr);
    }
    void deliverPending() override {
        ++yields;
        if (onYield) onYield();
    }
    // A client event is due every 20 ms, so hooks get their turn.
    void waitUntil(int fd, Clock::time_point deadline) override {
        ++waits;
        const auto until = std::min(deadline, Clock::now() + std::chrono::milliseconds(20));
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        if (ms <= 0) return;
        pollfd p{fd, POLLIN, 0};
        ::poll(fd >= 0 ? &p : nullptr, fd >= 0 ? 1 : 0, static_cast<int>(ms));
    }
    int yields = 0;
    int waits = 0;
    std::function<void()> onYield;
};

using Event = std::pair<std::string, std::string>;

struct Traffic {
    std::vector<Event> events;
    void attach(Kinvora& lib) {
        lib.onDebugComm([this](std::string& r, std::string& a) { events.emplace_back(r, a); });
    }
};

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace kinvora::test
