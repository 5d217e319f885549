/*
 * Builds the logic and the page of each of the four boards from each module's table and places the
 * pages on the window through the host. It gives the context's board hooks the board switch and
 * each board's executor and poll: KRO and VAKT go through the shared stepper functions with a VAKT
 * flag, and RUNA and DOMA through their own logic objects. A shared flag ties the manual-move keys
 * to this object's life. The destructor empties the hooks before it deletes the pages.
 */
#include "pages/BoardPages.h"

#include "core/PanelContext.h"
#include "pages/IOPage.h"
#include "pages/PageHost.h"
#include "pages/StepperActions.h"
#include "pages/StepperPage.h"
#include "pages/modBoardSwitch.h"
#include "pages/modDOMA.h"
#include "pages/modKRO.h"
#include "pages/modRUNA.h"
#include "pages/modVAKT.h"

BoardPages::BoardPages(PanelContext& ctx, PageHost& host)
    : ctx_(ctx),
      host_(host),
      kro_(ctx, modKRO::Table().kind),
      vakt_(ctx, modVAKT::Table().kind),
      runa_(ctx, modRUNA::Table().layout),
      doma_(ctx, modDOMA::Table().layout) {
    // The pages are held through QPointer, so a page already destroyed with the window reads as
    // null.
    kroPage_ = BindStepperPage(host, kro_, modKRO::Table());
    vaktPage_ = BindStepperPage(host, vakt_, modVAKT::Table());
    runaPage_ = BindIOPage(host, runa_, modRUNA::Table());
    domaPage_ = BindIOPage(host, doma_, modDOMA::Table());
    // The PageUp and PageDown keys move a VAKT by hand while held.
    // The window may outlive the pages: the keys then do nothing.
    host.setManualMoveKeys(
        [this, alive = std::weak_ptr<bool>(alive_)](bool plus) {
            if (!alive.expired()) vakt_.ManualPress(plus);
        },
        [this, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.expired()) vakt_.ManualRelease();
        });

    BoardHooks& hooks = ctx.boardHooks;
    hooks.SwitchSelectedBoard = [this] {
        SwitchSelectedBoard(ctx_, host_, [this](int mode) {
            // Mode 3 picks the RUNA page; any other mode picks the DOMA page.
            IOPage* page = mode == 3 ? runaPage_.data() : domaPage_.data();
            // The page may already be gone with the window.
            if (page) page->showFirstTab();
        });
    };
    // Both stepper boards share one executor and one poll; the flag is true for VAKT.
    hooks.ExecKROAction = [&ctx](int16_t code) { ExecStepperAction(ctx, false, code); };
    hooks.ExecVAKTAction = [&ctx](int16_t code) { ExecStepperAction(ctx, true, code); };
    hooks.PollKRO = [&ctx] { PollStepper(ctx, false); };
    hooks.PollVAKT = [&ctx] { PollStepper(ctx, true); };
    hooks.ExecRUNAAction = [this](int16_t code) { runa_.Exec(code); };
    hooks.PollRUNA = [this] { runa_.Poll(); };
    hooks.ExecDOMAAction = [this](int16_t code) { doma_.Exec(code); };
    hooks.PollDOMA = [this] { doma_.Poll(); };
}

BoardPages::~BoardPages() {
    // The hooks are reset first, so nothing calls into the logic objects while they are being
    // destroyed.
    ctx_.boardHooks = BoardHooks{};
    // A QPointer whose page was already destroyed reads as null, and deleting null does nothing.
    delete kroPage_;
    delete vaktPage_;
    delete runaPage_;
    delete domaPage_;
}

StepperPage* BoardPages::kroPage() const { return kroPage_; }
StepperPage* BoardPages::vaktPage() const { return vaktPage_; }
