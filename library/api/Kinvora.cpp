#include "kinvora/Kinvora.h"

#include <iostream>

#include "CommandSupport.h"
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

// What every front object of the process shares above the serial link: the
// pair of command objects and the About window.
struct FrontState {
    std::shared_ptr<CStepper> stepper;
    std::shared_ptr<CIOController> ioController;
    std::function<void()> aboutHandler;
};

// Never destroyed: front objects may terminate during the client's static destruction.
FrontState& front() {
    static auto* s = new FrontState;
    return *s;
}
}  // namespace

Kinvora::Kinvora() {
    // HookLibrary: the newest front object receives DebugComm.
    state().trafficSink = &debugComm_;
    host();
}

Kinvora::~Kinvora() {
    link::destroyHost();
    // UnhookLibrary forgets the target, whichever front object it was.
    state().trafficSink = nullptr;
    front().stepper.reset();
    front().ioController.reset();
}

void setAboutHandler(std::function<void()> handler) { front().aboutHandler = std::move(handler); }

std::string aboutText() {
    return std::string(link::kProductName) + " " + std::to_string(kVersionMajor) + "." +
           std::to_string(kVersionMinor) + "." + std::to_string(kVersionRevision) + " (" + kUpdateDate +
           ")\nLibrary for KRO and VAKT stepper controllers and RUNA and DOMA I/O controllers.";
}

void Kinvora::About() {
    if (front().aboutHandler) front().aboutHandler();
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
    if (mode == eLibNormal || mode == eLibExport) state().exportMode = mode == eLibExport;
}
LibModeEnum Kinvora::LibMode() const { return state().exportMode ? eLibExport : eLibNormal; }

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
    // A client's texts go out as they are, but never what would end the frame
    // early or reset the net: the rest would go out as a command of its own.
    const std::string source = std::string(link::kProductName) + ":[SendCMDEx]";
    commands::checkFrameText(source, 1, "CMDDevAdd", CMDDevAdd);
    commands::checkFrameText(source, 2, "CMDId", CMDId);
    commands::checkFrameText(source, 3, "CMDParams", CMDParams);
    return link::SendCMD(CMDDevAdd, CMDId, CMDParams, CMDAnswer, boolSpaceBeforeCMDId, boolWaitAnswer,
                         sngTimeoutAnswer);
}

unsigned long long Kinvora::LateBytesDiscarded() const { return state().lateBytesDiscarded; }

std::shared_ptr<CStepper> Kinvora::Stepper() {
    if (!front().stepper) front().stepper = std::make_shared<CStepper>();
    return front().stepper;
}

std::shared_ptr<CIOController> Kinvora::IOController() {
    if (!front().ioController) front().ioController = std::make_shared<CIOController>();
    return front().ioController;
}

}  // namespace kinvora
