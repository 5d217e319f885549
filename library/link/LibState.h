#pragma once
// Process-wide state shared by every front object.
#include <memory>
#include <string>

#include "kinvora/Kinvora.h"

namespace kinvora::link {

struct LibState {
    LibModeEnum mode = eLibNormal;
    bool stopWait = false;
    bool stopScan = false;
    // The DebugComm handler slot of the event target (the newest front object).
    const Kinvora* eventTarget = nullptr;
    const DebugCommHandler* eventSink = nullptr;
    std::shared_ptr<CStepper> stepper;
    std::shared_ptr<CIOController> ioController;
    std::function<void()> aboutHandler;
};

LibState& state();

// The product name, used in the source of run-time errors.
inline constexpr const char* kProductName = "VukKinvora";

}  // namespace kinvora::link
