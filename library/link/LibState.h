#pragma once
// The serial link's process-wide state, shared by every front object.
#include <functional>
#include <string>

namespace kinvora::link {

// Receives the traffic of each routine: the request as written and the
// answer, both escaped.
using TrafficSink = std::function<void(std::string& request, std::string& answer)>;

struct LibState {
    // Export mode: board commands send nothing, and transactions never yield.
    bool exportMode = false;
    bool stopWait = false;
    bool stopScan = false;
    // Bytes thrown away since start because they came after their
    // transaction had given up (late replies, the tail of an overlong one).
    unsigned long long lateBytesDiscarded = 0;
    // Where the traffic goes (the newest front object's handler), or nowhere.
    const TrafficSink* trafficSink = nullptr;
};

LibState& state();

// The product name, used in the source of run-time errors.
inline constexpr const char* kProductName = "VukKinvora";

}  // namespace kinvora::link
