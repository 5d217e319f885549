#include "monitor/TrafficTap.h"

#include "kinvora/Kinvora.h"

void TrafficTap::start() {
    if (listening_) return;
    listening_ = true;
    if (!clock_.isValid()) clock_.start();
    auto handler = [this](std::string& request, std::string& answer) {
        sink_(clock_.elapsed(), QString::fromStdString(request), QString::fromStdString(answer));
    };
    // The newest front object receives the reports: the panel's pause object
    // once it exists, so both listen.
    lib_.onDebugComm(handler);
    libWait_.onDebugComm(handler);
}

void TrafficTap::stop() {
    if (!listening_) return;
    listening_ = false;
    lib_.onDebugComm(nullptr);
    libWait_.onDebugComm(nullptr);
}
