#include "pages/modRUNA.h"

#include "models/PageViews.h"
#include "pages/IOPageBinding.h"
#include "pages/modBoardSwitch.h"
#include "shell/modProcess.h"

namespace modRUNA {

IOPageLogic& Page() {
    static IOPageLogic logic(RUNALayout());
    return logic;
}

void BindControls(frmMain& main) {
    BindIOPage<RUNAView>(main, PageOfBoardMode(3), Page(), BindRUNAView);
    gBoardHooks.ExecRUNAAction = [](int16_t code) { Page().Exec(code); };
    gBoardHooks.PollRUNA = [] { Page().Poll(); };
}

}  // namespace modRUNA
