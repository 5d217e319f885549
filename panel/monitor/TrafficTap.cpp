#include "monitor/TrafficTap.h"

#include <kinvora/SharedLine.h>

#include "kinvora/Kinvora.h"

void TrafficTap::start() {
    if (listening_) return;
    listening_ = true;
    if (!clock_.isValid()) clock_.start();
    auto handler = [this](std::string& request, std::string& answer) {
        sink_(clock_.elapsed(), QString::fromStdString(request), QString::fromStdString(answer), QString());
    };
    // On a shared line, the other programs' exchanges too, named by program.
    kinvora::SetSharedTrafficHandler([this](const kinvora::SharedExchange& e) {
        sink_(clock_.elapsed(), QString::fromStdString(e.request), QString::fromStdString(e.answer),
              QStringLiteral("%1 #%2").arg(QString::fromStdString(e.program)).arg(e.client));
    });
    // The newest front object receives the reports: the panel's pause object
    // once it exists, so both listen.
    lib_.onDebugComm(handler);
    libWait_.onDebugComm(handler);
}

void TrafficTap::stop() {
    if (!listening_) return;
    listening_ = false;
    kinvora::SetSharedTrafficHandler(nullptr);
    lib_.onDebugComm(nullptr);
    libWait_.onDebugComm(nullptr);
}
