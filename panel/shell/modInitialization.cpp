/*
 * Drives the Initialize command: the connection dialog supplied by the caller, then a reset of the
 * context, the list and the window, then either the RS232 chain walk (connection mode 0) or the
 * RS485 scan, followed by model creation and the NET list fill. The flag bStopInit is shared with
 * CancelInitialization and checked between steps; a cancel leaves bNetReady false and the net
 * buttons off. ScanProgress adapts the ShellView to the NetBuildProgress interface, and it is
 * installed only while the RS485 scan runs.
 */
#include "shell/modInitialization.h"

#include "kinvora/Error.h"
#include "core/PanelContext.h"
#include "kinvora/Kinvora.h"
#include "core/ShellView.h"
#include "kinvora/SerialDevices.h"
#include "shell/modConnection.h"
#include "shell/modNetBuild.h"
#include "shell/modNetList.h"

namespace {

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

// What one initialization works on.
struct Run {
    PanelContext& ctx;
    NetListController& list;
    ShellView& shell;
};

// Waits through the library object; the value is in milliseconds.
void pauseMain(PanelContext& ctx, float ms) { ctx.LibObject().WaitEx(ms); }

void say(ShellView& shell, const QString& message) { shell.setProgressMessage(message + QStringLiteral("\r\n")); }

void setNetButtons(ShellView& shell, bool enabled) {
    shell.setToolbarEnabled(ToolbarAction::NetList, enabled);
    shell.setToolbarEnabled(ToolbarAction::MiniTerminal, enabled);
}

void noDeviceFound(PanelContext& ctx, ShellView& shell) {
    say(shell, QStringLiteral("No device found"));
    pauseMain(ctx, 250);
    setNetButtons(shell, false);
}

// Clears every readiness flag, the three board selections, the list and all models, so nothing
// from a previous run survives a failed or cancelled one.
void prepare(const Run& run) {
    auto& [ctx, list, shell] = run;
    shell.setMainEnabled(false);
    ctx.bNetReady = ctx.bBoardChange = ctx.bBoardReady = false;
    ctx.SelectedBoard = ctx.RequestedBoard = ctx.PreviousBoard = BoardSel{};
    list.clear();
    if (ctx.iConnectionMode == 0) list.clearFile();  // the current file stays
    ClearBoards();
    ctx.bStopInit = false;
    ShellView::Progress p;
    p.message = QStringLiteral("Please wait, searching for boards...\r\n");
    p.cancelVisible = true;
    // Only the RS485 scan reports progress, so the RS232 walk shows no bar.
    p.barVisible = ctx.iConnectionMode != 0;
    shell.showProgress(p);
    shell.showNoBoardPage();
    shell.setBoardHeader(QString(), QString(), QString());
}

// A reset the library refuses (a first address it does not hand out) ends
// as a reset that found nothing, with the library's reason on the message bar.
bool identifyChain(PanelContext& ctx, bool& refused) {
    refused = false;
    try {
        // `refused` tells a library exception apart from a reset that simply found nothing.
        return IdentifyNetRS232(ctx, ctx.netRange.FirstAddress);
    } catch (const kinvora::Error& e) {
        refused = true;
        ctx.msgBar.Show(QString::fromStdString(e.description()));
        return false;
    }
}

void initializeChain(const Run& run) {
    auto& [ctx, list, shell] = run;
    pauseMain(ctx, 150);
    bool refused = false;
    // When the library refused, its own reason is already on the message bar, so the generic
    // warning is not shown.
    if (!identifyChain(ctx, refused)) {
        if (!refused)
            ctx.msgBar.Show(QStringLiteral("WARNING! Could be switch off or not connected to PC."),
                            QStringLiteral("Check and retry."));
        noDeviceFound(ctx, shell);
        return;
    }
    if (ctx.bStopInit) return;
    CreateBoardModels(ctx);
    if (ctx.bStopInit) return;
    // A reset can succeed yet hand out no address, leaving the dictionary empty.
    if (ctx.dicNetList.Count() == 0) {
        noDeviceFound(ctx, shell);
        return;
    }
    say(shell, QStringLiteral("Board found ") + QString::number(ctx.dicNetList.Count()));
    pauseMain(ctx, 250);
    if (ctx.bStopInit) return;
    list.FillNetListRS232();
    if (ctx.bStopInit) return;
    setNetButtons(shell, true);
    ctx.bNetReady = true;
}

void initializeNet(const Run& run) {
    auto& [ctx, list, shell] = run;
    // The reset that starts the scan waits for the boards itself: a quick
    // scan leaves out this pause before it.
    if (!ctx.bQuickScan) ctx.LibWaitObject().WaitEx(1500);
    pauseMain(ctx, 150);
    ScanProgress progress(shell);
    // gProgress holds a raw pointer to this stack object, so it is cleared again before `progress`
    // goes out of scope.
    SetNetBuildProgress(&progress);
    bool portLost = false;
    const bool scanned = ScanNetRS485(ctx, &portLost);
    SetNetBuildProgress(nullptr);
    // Checked before `scanned`, because a lost port also makes the scan return false.
    if (portLost) {
        ReportPortLost(ctx.msgBar, QString::fromStdString(kinvora::PortDevice(ctx.LibObject().COMPort())));
        setNetButtons(shell, false);
        return;
    }
    if (!scanned) {
        noDeviceFound(ctx, shell);
        return;
    }
    // CreateBoardModels stops by itself once a cancel is set; the checks that follow are done by
    // RunInitialization.
    CreateBoardModels(ctx);
    say(shell, QStringLiteral("Board found ") + QString::number(ctx.dicNetList.Count()));
    pauseMain(ctx, 250);
    list.FillNetListRS485();
    setNetButtons(shell, true);
    ctx.bNetReady = true;
}

}  // namespace

// Besides the flag, the library is told to stop a scan that is running, so RS485_ScanNetEx returns
// and the flag is seen.
void CancelInitialization(PanelContext& ctx) {
    ctx.bStopInit = true;
    ctx.LibObject().RS485_StopScanNetEx();
}

bool RunInitialization(PanelContext& ctx, NetListController& list, ShellView& shell,
                       const std::function<bool()>& askConnection) {
    const Run run{ctx, list, shell};
    shell.hideNetList();
    const bool dialogCancelled = askConnection();
    // A cancelled dialog skips everything but closing the progress window and reactivating the
    // main window.
    if (!dialogCancelled) {
        prepare(run);
        if (ctx.iConnectionMode == 0) initializeChain(run);
        else initializeNet(run);
        // Covers a cancel from either path, since both return early as soon as they see the flag.
        if (ctx.bStopInit) {
            say(shell, QStringLiteral("Initialize canceled..."));
            pauseMain(ctx, 250);
            setNetButtons(shell, false);
        }
    }
    shell.closeProgress();
    shell.activateMain();
    return dialogCancelled;
}
