/*
 * Turns the q command-line switch into the system action to take at exit, asking the view only
 * when q is 2, and ends the run by flagging the exit request and closing the library's port when
 * the library object exists and its port is open.
 */
#include "shell/modExit.h"

#include <QString>

#include "core/PanelContext.h"
#include "kinvora/Kinvora.h"

std::optional<int> SystemActionOnExit(const PanelContext& ctx, ExitView& view) {
    if (!ctx.dicCmdLine.Exists("q")) return -1;
    bool numeric = false;
    const double q = QString::fromStdString(ctx.dicCmdLine.Item("q")).trimmed().toDouble(&numeric);
    if (!numeric) return -1;
    if (q == 0 || q == 1) return static_cast<int>(q);
    // Any other number falls to 0; for example "1.5" gives 0, and so does "3".
    if (q != 2) return 0;
    const std::optional<int> chosen = view.askSystemAction();
    if (!chosen) return std::nullopt;
    return *chosen == 0 || *chosen == 1 ? *chosen : 0;
}

void EndRun(PanelContext& ctx) {
    ctx.bExitRequest = true;
    try {
        if (kinvora::Kinvora* lib = ctx.LibObjectIfMade(); lib && lib->COMPortOpen()) lib->setCOMPortOpen(false);
    } catch (const kinvora::Error&) {
        // The process ends anyway.
    }
}
