#pragma once
// The VAKT page of the main window.
class frmMain;
class StepperPage;

namespace modVAKT {
// Builds the page's controls on its tab, binds the page to the VAKT models and
// hands its executor and poll to the main loop.
void BindControls(frmMain& main);
// Ranges and start texts of the numeric fields.
void InitFields();
// The drive-type list (which fills the resolution list), then the motor types.
void FillLists();
// The resolution list of the drive type shown, first entry selected.
void FillResolutionList();
// The page, once BindControls has built it.
StepperPage* page();
}  // namespace modVAKT
