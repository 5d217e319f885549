/*
 * Creates the library's front objects on first use and guards access to the command objects.
 * LibObject builds the front object and takes its Stepper and IOController. Until then, stepper()
 * and ioController() throw error 91. The destructor releases these command objects before either
 * front object. ResetRunState clears the run-wide state but keeps the library objects.
 */
#include "core/PanelContext.h"

#include "core/AppInfo.h"
#include "kinvora/CIOController.h"
#include "kinvora/CStepper.h"
#include "kinvora/Error.h"
#include "kinvora/Kinvora.h"

namespace {
[[noreturn]] void notSet() {
    throw kinvora::Error(91, kProgramTitle, "Object variable or With block variable not set");
}
}  // namespace

PanelContext::PanelContext() = default;

PanelContext::~PanelContext() {
    // The command objects go before the front object that made them.
    Stepper.reset();
    IOController.reset();
    libWait_.reset();
    lib_.reset();
}

kinvora::Kinvora& PanelContext::LibObject() {
    // Only the first call fetches the command objects; later calls return the same front object.
    if (!lib_) {
        lib_ = std::make_unique<kinvora::Kinvora>();
        Stepper = lib_->Stepper();
        IOController = lib_->IOController();
    }
    return *lib_;
}

kinvora::Kinvora& PanelContext::LibWaitObject() {
    if (!libWait_) libWait_ = std::make_unique<kinvora::Kinvora>();
    return *libWait_;
}

kinvora::CStepper& PanelContext::stepper() {
    // Stays unset until LibObject has run once.
    if (!Stepper) notSet();
    return *Stepper;
}

kinvora::CIOController& PanelContext::ioController() {
    if (!IOController) notSet();
    return *IOController;
}

void PanelContext::ResetRunState() {
    PendingAction = 0;
    bExitRequest = bNetReady = bBoardChange = bBoardReady = bStopInit = bMovPress = false;
    SelectedBoard = RequestedBoard = PreviousBoard = BoardSel{};
    iConnectionMode = 0;
    netRange = NetRange{};
    dicNetList.RemoveAll();
    dicScanList.RemoveAll();
    dicCmdLine.RemoveAll();
    sNetDescription.clear();
    sMotSysFile.clear();
    boardCounts = BoardCounts{};
    msgBar.reset();
}
