#pragma once
// The KRO page of the main window.
class frmMain;
class StepperPage;

namespace modKRO {
// Builds the page's controls on its tab, binds the page to the KRO models and
// hands its executor and poll to the main loop.
void BindControls(frmMain& main);
// Ranges and start texts of the numeric fields.
void InitFields();
// The resolution and motor-type lists, first entries selected.
void FillLists();
// The page, once BindControls has built it.
StepperPage* page();
}  // namespace modKRO
