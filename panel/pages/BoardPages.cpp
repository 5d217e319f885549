#include "pages/BoardPages.h"

#include "pages/modBoardSwitch.h"
#include "pages/modDOMA.h"
#include "pages/modKRO.h"
#include "pages/modRUNA.h"
#include "pages/modVAKT.h"
#include "shell/modProcess.h"

void BindBoardPages(frmMain& main) {
    gBoardHooks.SwitchSelectedBoard = SwitchSelectedBoard;
    modKRO::BindControls(main);
    modVAKT::BindControls(main);
    modRUNA::BindControls(main);
    modDOMA::BindControls(main);
}
