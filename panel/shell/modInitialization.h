#pragma once
// "Initialize": ask for the connection, reset and search the net, identify
// every board, create its model and fill the NET list.
#include <functional>

class NetListController;
class PanelContext;
class ShellView;

// Runs the whole sequence. `askConnection` shows the connection dialog and
// opens the port; it returns true when the operator cancelled the dialog.
// Returns true only in that case.
bool RunInitialization(PanelContext& ctx, NetListController& list, ShellView& shell,
                       const std::function<bool()>& askConnection);

// The progress window's Cancel: the running initialization stops at its next check.
void CancelInitialization(PanelContext& ctx);
