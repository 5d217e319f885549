#pragma once
// The RUNA page of the main window.
#include "pages/IOPageLogic.h"

class frmMain;

namespace modRUNA {
// Builds the page's controls on its tab, binds the page to the RUNA models and
// hands its executor and poll to the main loop.
void BindControls(frmMain& main);

// The page's logic; its channel table (RUNAChannels) lives as long as the program.
IOPageLogic& Page();
}  // namespace modRUNA
