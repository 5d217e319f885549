#include "shell/modExit.h"

#include <QString>

#include "shell/RunState.h"

std::optional<int> SystemActionOnExit(ExitView& view) {
    if (!gdicCmdLine.Exists("q")) return -1;
    bool numeric = false;
    const double q = QString::fromStdString(gdicCmdLine.Item("q")).trimmed().toDouble(&numeric);
    if (!numeric) return -1;
    if (q == 0 || q == 1) return static_cast<int>(q);
    if (q != 2) return 0;
    const std::optional<int> chosen = view.askSystemAction();
    if (!chosen) return std::nullopt;
    return *chosen == 0 || *chosen == 1 ? *chosen : 0;
}

void EndRun() {
    gbExitRequest = true;
    try {
        if (gLib && gLib->COMPortOpen()) gLib->setCOMPortOpen(false);
    } catch (const kinvora::Error&) {
        // The process ends anyway.
    }
}
