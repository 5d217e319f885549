#include "kinvora/Kinvora.h"

#include <iostream>

#include "LibState.h"
#include "PortHost.h"
#include "Transaction.h"
#include "kinvora/CIOController.h"
#include "kinvora/CStepper.h"

namespace kinvora {

using link::host;
using link::state;

namespace {
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 1;
constexpr int kVersionRevision = 0;
constexpr const char* kUpdateDate = "26 Jannuary, 2009";
}  // namespace

Kinvora::Kinvora() {
    // HookLibrary: the newest front object receives DebugComm.
    state().eventTarget = this;
    state().eventSink = &debugComm_;
    host();
}

Kinvora::~Kinvora() {
    link::destroyHost();
    // UnhookLibrary forgets the target, whichever front object it was.
    state().eventTarget = nullptr;
    state().eventSink = nullptr;
    state().stepper.reset();
    state().ioController.reset();
}

void setAboutHandler(std::function<void()> handler) { state().aboutHandler = std::move(handler); }

std::string aboutText() {
    return std::string(link::kProductName) + " " + std::to_string(kVersionMajor) + "." +
           std::to_string(kVersionMinor) + "." + std::to_string(kVersionRevision) + " (" + kUpdateDate +
           ")\nLibrary for KRO and VAKT stepper controllers and RUNA and DOMA I/O controllers.";
}

void Kinvora::About() {
    if (state().aboutHandler) state().aboutHandler();
    else std::cerr << aboutText() << '\n';
}

std::string Kinvora::Info_GetVersion() const {
    std::string v = std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor);
    if (kVersionRevision != 0) v += "." + std::to_string(kVersionRevision);
    return v;
}

std::string Kinvora::Info_GetLibName() const { return link::kProductName; }
std::string Kinvora::Info_GetUpdateDate() const { return kUpdateDate; }

void Kinvora::setLibMode(int32_t mode) {
    if (mode == eLibNormal || mode == eLibExport) state().mode = static_cast<LibModeEnum>(mode);
}
LibModeEnum Kinvora::LibMode() const { return state().mode; }

void Kinvora::setCOMSettings(const std::string& settings) { host().setCOMSettings(settings); }
std::string Kinvora::COMSettings() const { return host().COMSettings(); }
void Kinvora::setCOMPort(int16_t port) { host().setCOMPort(port); }
int16_t Kinvora::COMPort() const { return host().COMPort(); }
void Kinvora::setCOMPortOpen(bool open) { host().setCOMPortOpen(open); }
bool Kinvora::COMPortOpen() const { return host().COMPortOpen(); }

void Kinvora::setStopWaitEx(bool stop) { state().stopWait = stop; }
bool Kinvora::StopWaitEx() const { return state().stopWait; }

void Kinvora::WaitEx(float sngMilliseconds) {
    state().stopWait = false;
    link::Delay(sngMilliseconds, true);
}

int32_t Kinvora::SendCMDEx(const std::string& CMDDevAdd, const std::string& CMDId,
                           const std::string& CMDParams, std::string& CMDAnswer,
                           bool boolSpaceBeforeCMDId, bool boolWaitAnswer, float sngTimeoutAnswer) {
    return link::SendCMD(CMDDevAdd, CMDId, CMDParams, CMDAnswer, boolSpaceBeforeCMDId, boolWaitAnswer,
                         sngTimeoutAnswer);
}

std::shared_ptr<CStepper> Kinvora::Stepper() {
    if (!state().stepper) state().stepper = std::make_shared<CStepper>();
    return state().stepper;
}

std::shared_ptr<CIOController> Kinvora::IOController() {
    if (!state().ioController) state().ioController = std::make_shared<CIOController>();
    return state().ioController;
}

}  // namespace kinvora
