#include "pages/modDOMA.h"

#include "models/PageViews.h"
#include "pages/IOPageBinding.h"
#include "pages/modBoardSwitch.h"
#include "shell/modProcess.h"

namespace modDOMA {

IOPageLogic& Page() {
    static IOPageLogic logic(DOMALayout());
    return logic;
}

void BindControls(frmMain& main) {
    BindIOPage<DOMAView>(main, PageOfBoardMode(4), Page(), BindDOMAView);
    gBoardHooks.ExecDOMAAction = [](int16_t code) { Page().Exec(code); };
    gBoardHooks.PollDOMA = [] { Page().Poll(); };
}

}  // namespace modDOMA
