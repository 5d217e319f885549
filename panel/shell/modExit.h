#pragma once
// The exit sequence: the system action the q switch asks for (0 shutdown,
// 1 restart, 2 ask the operator), the port closed and the run flagged over.
#include <optional>

class PanelContext;

class ExitView {
public:
    virtual ~ExitView() = default;
    // The exit dialog: the system action chosen, nullopt when cancelled.
    virtual std::optional<int> askSystemAction() = 0;
};

// The system action for the q switch: -1 none; nullopt when the operator
// cancelled the exit in the dialog, which keeps the program running.
std::optional<int> SystemActionOnExit(const PanelContext& ctx, ExitView& view);

// Sets the exit request and closes the port; the caller then stores its
// window positions and ends the process.
void EndRun(PanelContext& ctx);
