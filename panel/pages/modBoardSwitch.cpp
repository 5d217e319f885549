/*
 * Moves the panel from the selected board to the requested one. SwitchSelectedBoard first saves
 * the outgoing board's GUI state to its properties and INI file. It then copies RequestedBoard
 * into SelectedBoard and, for a mode from 1 to 4, loads the incoming board's model and shows its
 * page. Last, it clears the request and ends the progress window. Modes 1 and 2 take the
 * loadStepper path, which also sends to and reads from the board; other modes take loadIOBoard,
 * which makes no board calls. Models are looked up in Boards by the trimmed address.
 */
#include "pages/modBoardSwitch.h"

#include "core/PanelContext.h"
#include "kinvora/Error.h"
#include "models/Boards.h"
#include "pages/PageHost.h"

namespace {

// What one switch works on.
struct Switch {
    PanelContext& ctx;
    PageHost& host;
    // Held by reference: a Switch lives only for the length of SwitchSelectedBoard, whose argument
    // it refers to.
    const std::function<void(int mode)>& showFirstInnerTab;
};

void saveOutgoing(const PanelContext& ctx) {
    // A mode outside 1 to 4, such as the 0 left by a reset, saves nothing.
    if (ctx.SelectedBoard.Mode < 1 || ctx.SelectedBoard.Mode > 4) return;
    BoardModel* model = Boards.Item(ctx.SelectedBoard.Address.trimmed());
    if (!model) return;
    model->GUI_to_Properties();
    model->Properties_to_FileINI();
}

void loadStepper(BoardModel& model) {
    // A model already used starts from its properties in memory. A new model reads the INI file
    // first and marks itself used at the end, so a later switch back to it takes the first branch.
    if (model.AlreadyUsed()) {
        model.Properties_to_GUI(true, true);
        model.Properties_to_Board();
        model.Properties_to_GUI(true, true);
        model.Board_to_PropertiesAndGUIStatus();
        model.Properties_to_FileINI();
    } else {
        model.FileINI_to_Properties();
        model.Properties_to_GUI(true, false);
        model.Properties_to_Board();
        model.Board_to_PropertiesAndGUIStatus();
        model.Properties_to_GUI(false, true);
        model.setAlreadyUsed(true);
    }
}

void loadIOBoard(const Switch& sw, BoardModel& model, int mode) {
    if (model.AlreadyUsed()) {
        model.Properties_to_GUI(true, true);
        model.Properties_to_GUI(true, true);
        model.Properties_to_FileINI();
    } else {
        model.FileINI_to_Properties();
        model.Properties_to_GUI(true, false);
        model.Properties_to_GUI(false, true);
        model.setAlreadyUsed(true);
    }
    // An empty function is skipped, since the argument is optional.
    if (sw.showFirstInnerTab) sw.showFirstInnerTab(mode);
}

// Steps 3 to 5 for the board now on screen; a model error ends them early.
void loadIncoming(const Switch& sw) {
    PanelContext& ctx = sw.ctx;
    const int mode = ctx.SelectedBoard.Mode;
    BoardModel* model = Boards.Item(ctx.SelectedBoard.Address.trimmed());
    if (!model) return;
    if (mode == 1 || mode == 2) loadStepper(*model);
    else loadIOBoard(sw, *model, mode);
    // This is reached only when loading succeeds; after a caught error, the handler below shows
    // the same page.
    sw.host.showBoardPage(PageOfBoardMode(mode));
}

void reportError(PanelContext& ctx, const kinvora::Error& e) { ctx.msgBar.Notice(QString::fromStdString(e.description())); }

}  // namespace

void SwitchSelectedBoard(PanelContext& ctx, PageHost& host, const std::function<void(int mode)>& showFirstInnerTab) {
    const Switch sw{ctx, host, showFirstInnerTab};
    // A model error (a value the library refuses, a file that cannot be read
    // or written) must not leave the main window disabled behind the
    // progress window: it is reported and the switch completes.
    try {
        saveOutgoing(ctx);
    } catch (const kinvora::Error& e) {
        reportError(ctx, e);
    }
    ctx.SelectedBoard.Address = ctx.RequestedBoard.Address;
    // The requested address is taken even when its mode is out of range; the mode then becomes 0
    // and nothing is loaded.
    ctx.SelectedBoard.Mode = ctx.RequestedBoard.Mode >= 1 && ctx.RequestedBoard.Mode <= 4 ? ctx.RequestedBoard.Mode : 0;
    if (ctx.SelectedBoard.Mode != 0) {
        try {
            loadIncoming(sw);
        } catch (const kinvora::Error& e) {
            reportError(ctx, e);
            host.showBoardPage(PageOfBoardMode(ctx.SelectedBoard.Mode));
        }
    }
    // Clearing the request keeps the switch from running again. The progress window ends after
    // either caught error as well.
    ctx.RequestedBoard = BoardSel{};
    host.endProgress();
}
