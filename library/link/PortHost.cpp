#include "PortHost.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "kinvora/Error.h"
#include "kinvora/SerialDevices.h"

namespace kinvora::link {

namespace {
// Never destroyed: a front object that outlives main() (a global of the
// client's) still finds the slot when it terminates. The system closes the
// port's descriptor at exit.
std::unique_ptr<PortHost>& hostSlot() {
    static auto* slot = new std::unique_ptr<PortHost>;
    return *slot;
}

Error withSource(const Error& e, const char* source) {
    return Error(e.number(), source, e.description());
}
}  // namespace

PortHost& host() {
    auto& slot = hostSlot();
    if (!slot) slot = std::make_unique<PortHost>();
    return *slot;
}

void destroyHost() { hostSlot().reset(); }

PortHost::PortHost() {
    lineFree = true;
    initPort(1);
}

PortHost::~PortHost() { port_.close(); }

void PortHost::initPort(int16_t port) {
    port_.close();
    portNumber_ = port;
    settings_ = "9600,n,8,1";
    baud_ = 9600;
}

std::string PortHost::devicePath(int16_t port) { return PortDevice(port); }

void PortHost::setCOMPort(int16_t port) {
    port_.close();
    if (port < 1)
        throw Error(serial_error::kInvalidPortNumber, "COMPort", "Invalid port number");
    portNumber_ = port;
}

void PortHost::setCOMSettings(const std::string& settings) {
    port_.close();
    try {
        baud_ = std::max(parsePortSettings(settings).baud, 1);
    } catch (const Error& e) {
        throw withSource(e, "COMSettings");
    }
    settings_ = settings;
}

double PortHost::settleAfter(double timeoutSeconds) const {
    constexpr double kFloor = 0.010;
    constexpr double kBytes = 16;
    const double byteTime = byteSeconds();
    // A reply late by a tenth of its wait is caught; a long wait does not make
    // every later frame wait long too.
    constexpr double kLongestShare = 0.5;
    const double share = timeoutSeconds > 0 ? std::min(timeoutSeconds / 10, kLongestShare) : 0;
    return std::max({kFloor, kBytes * byteTime, share});
}

void PortHost::setCOMPortOpen(bool open) {
    if (port_.isOpen() || open) {
        try {
            if (open) port_.open(devicePath(portNumber_), parsePortSettings(settings_));
            else port_.close();
        } catch (const Error& e) {
            throw withSource(e, "COMPortOpen");
        }
    }
    lineFree = true;
    // A port opened or closed anew has no late reply pending, and the line
    // behind it may be another.
    settleSeconds = 0;
    replyPace.clear();
}

}  // namespace kinvora::link
