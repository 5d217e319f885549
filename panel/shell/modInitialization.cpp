#include "shell/modInitialization.h"

#include "kinvora/Error.h"
#include "kinvora/SerialDevices.h"
#include "shell/RunState.h"
#include "shell/ShellView.h"
#include "shell/modConnection.h"
#include "shell/modMsgBar.h"
#include "shell/modNetBuild.h"
#include "shell/modNetList.h"

namespace {

bool gbInitCancelled = false;

// The progress window as the scan's list building drives it.
class ScanProgress : public NetBuildProgress {
public:
    explicit ScanProgress(ShellView& shell) : shell_(shell) {}
    void buildingNetList() override {
        shell_.setProgressValue(0);
        shell_.setProgressMessage(QStringLiteral("Please wait, building NET list...\r\n"));
    }
    void setProgressValue(float value) override { shell_.setProgressValue(value); }

private:
    ShellView& shell_;
};

void pauseMain(float ms) { LibObject().WaitEx(ms); }

void say(ShellView& shell, const QString& message) { shell.setProgressMessage(message + QStringLiteral("\r\n")); }

void setNetButtons(ShellView& shell, bool enabled) {
    shell.setToolbarEnabled(ToolbarAction::NetList, enabled);
    shell.setToolbarEnabled(ToolbarAction::MiniTerminal, enabled);
}

void noDeviceFound(ShellView& shell) {
    say(shell, QStringLiteral("No device found"));
    pauseMain(250);
    setNetButtons(shell, false);
}

void prepare(ShellView& shell) {
    shell.setMainEnabled(false);
    gbNetReady = gbBoardChange = gbBoardReady = false;
    SelectedBoard = RequestedBoard = PreviousBoard = BoardSel{};
    gNetList.clear();
    if (giConnectionMode == 0) gNetList.clearFile();  // gsMotSysFile stays
    ClearBoards();
    gbInitCancelled = false;
    gbStopInit = false;
    ShellView::Progress p;
    p.message = QStringLiteral("Please wait, searching for boards...\r\n");
    p.cancelVisible = true;
    p.barVisible = giConnectionMode != 0;
    shell.showProgress(p);
    shell.showNoBoardPage();
    shell.setBoardHeader(QString(), QString(), QString());
}

// A reset the library refuses (a first address it does not hand out) ends
// as a reset that found nothing, with the library's reason on the message bar.
bool identifyChain(bool& refused) {
    refused = false;
    try {
        return IdentifyNetRS232(gNetRange.FirstAddress);
    } catch (const kinvora::Error& e) {
        refused = true;
        SetMsgBar(QString::fromStdString(e.description()), QString(), true, false, 0, 0);
        return false;
    }
}

void initializeChain(ShellView& shell) {
    pauseMain(150);
    bool refused = false;
    if (!identifyChain(refused)) {
        if (!refused)
            SetMsgBar(QStringLiteral("WARNING! Could be switch off or not connected to PC."),
                      QStringLiteral("Check and retry."), true, false, 0, 0);
        noDeviceFound(shell);
        return;
    }
    if (gbInitCancelled) return;
    CreateBoardModels();
    if (gbInitCancelled) return;
    if (gdicNetList.Count() == 0) {
        noDeviceFound(shell);
        return;
    }
    say(shell, QStringLiteral("Board found ") + QString::number(gdicNetList.Count()));
    pauseMain(250);
    if (gbInitCancelled) return;
    gNetList.FillNetListRS232();
    if (gbInitCancelled) return;
    setNetButtons(shell, true);
    gbNetReady = true;
}

void initializeNet(ShellView& shell) {
    LibWaitObject().WaitEx(1500);
    pauseMain(150);
    ScanProgress progress(shell);
    SetNetBuildProgress(&progress);
    bool portLost = false;
    const bool scanned = ScanNetRS485(&portLost);
    SetNetBuildProgress(nullptr);
    if (portLost) {
        ReportPortLost(QString::fromStdString(kinvora::PortDevice(LibObject().COMPort())));
        setNetButtons(shell, false);
        return;
    }
    if (!scanned) {
        noDeviceFound(shell);
        return;
    }
    CreateBoardModels();
    say(shell, QStringLiteral("Board found ") + QString::number(gdicNetList.Count()));
    pauseMain(250);
    gNetList.FillNetListRS485();
    setNetButtons(shell, true);
    gbNetReady = true;
}

}  // namespace

void CancelInitialization() {
    gbInitCancelled = true;
    gbStopInit = true;
    LibObject().RS485_StopScanNetEx();
}

bool RunInitialization(ShellView& shell, const std::function<bool()>& askConnection) {
    shell.hideNetList();
    const bool dialogCancelled = askConnection();
    if (!dialogCancelled) {
        prepare(shell);
        if (giConnectionMode == 0) initializeChain(shell);
        else initializeNet(shell);
        if (gbInitCancelled) {
            say(shell, QStringLiteral("Initialize canceled..."));
            pauseMain(250);
            setNetButtons(shell, false);
        }
    }
    shell.closeProgress();
    shell.activateMain();
    return dialogCancelled;
}
