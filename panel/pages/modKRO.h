#pragma once
// The KRO page of the main window.
class frmMain;

namespace modKRO {
// Builds the page's controls on its tab, binds the page to the KRO models and
// hands its executor and poll to the main loop.
void BindControls(frmMain& main);
}  // namespace modKRO
