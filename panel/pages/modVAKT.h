#pragma once
// The VAKT page of the main window.
class frmMain;

namespace modVAKT {
// Builds the page's controls on its tab, binds the page to the VAKT models and
// hands its executor and poll to the main loop.
void BindControls(frmMain& main);
}  // namespace modVAKT
