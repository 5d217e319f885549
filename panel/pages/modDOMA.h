#pragma once
// The DOMA page of the main window.
#include "pages/IOPageLogic.h"

class frmMain;

namespace modDOMA {
// Builds the page's controls on its tab, binds the page to the DOMA models and
// hands its executor and poll to the main loop.
void BindControls(frmMain& main);

// The page's logic; its channel table (DOMAChannels) lives as long as the program.
IOPageLogic& Page();
}  // namespace modDOMA
