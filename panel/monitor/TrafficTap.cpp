#include "monitor/TrafficTap.h"

#include "shell/RunState.h"

void TrafficTap::start() {
    if (listening_) return;
    listening_ = true;
    if (!clock_.isValid()) clock_.start();
    auto handler = [this](std::string& request, std::string& answer) {
        sink_(clock_.elapsed(), QString::fromStdString(request), QString::fromStdString(answer));
    };
    // The newest front object receives the reports: the panel's pause object
    // once it exists, so both listen.
    LibObject().onDebugComm(handler);
    LibWaitObject().onDebugComm(handler);
}

void TrafficTap::stop() {
    if (!listening_) return;
    listening_ = false;
    if (gLib) gLib->onDebugComm(nullptr);
    if (gLibWait) gLibWait->onDebugComm(nullptr);
}
