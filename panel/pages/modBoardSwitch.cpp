#include "pages/modBoardSwitch.h"

#include <QTabWidget>

#include "models/Boards.h"
#include "shell/RunState.h"
#include "shell/frmMain.h"
#include "shell/modMsgBar.h"
#include "kinvora/Error.h"

int BoardModeOfType(const QString& typeWord) {
    const QString t = typeWord.toUpper();
    if (t == QLatin1String("KRO")) return 1;
    if (t == QLatin1String("VAKT")) return 2;
    if (t == QLatin1String("RUNA")) return 3;
    if (t == QLatin1String("DOMA")) return 4;
    return 0;
}

int PageOfBoardMode(int mode) {
    switch (mode) {
        case 1: return 6;
        case 2: return 5;
        case 3: return 3;
        case 4: return 4;
        default: return 0;
    }
}

BoardModel* SelectedModelOfType(const QString& typeWord) {
    const QString address = SelectedBoard.Address.trimmed();
    if (address.isEmpty()) return nullptr;
    BoardModel* model = Boards.Item(address);
    return model && model->BoardType() == typeWord ? model : nullptr;
}

namespace {

void saveOutgoing() {
    if (SelectedBoard.Mode < 1 || SelectedBoard.Mode > 4) return;
    BoardModel* model = Boards.Item(SelectedBoard.Address.trimmed());
    if (!model) return;
    model->GUI_to_Properties();
    model->Properties_to_FileINI();
}

void loadStepper(BoardModel& model) {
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

void loadIOBoard(BoardModel& model, int mode) {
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
    if (!gMainForm) return;
    const QString inner = mode == 3 ? QStringLiteral("SSTab_RUNA") : QStringLiteral("SSTab_DOMA");
    if (auto* tabs = gMainForm->findChild<QTabWidget*>(inner)) tabs->setCurrentIndex(0);
}

void showPage(int index) {
    if (!gMainForm) return;
    QTabWidget* tabs = gMainForm->pages();
    for (int i = 0; i < tabs->count(); ++i) tabs->setTabVisible(i, i == index);
    tabs->setCurrentIndex(index);
}

// Steps 3 to 5 for the board now on screen; a model error ends them early.
void loadIncoming() {
    const int mode = SelectedBoard.Mode;
    BoardModel* model = Boards.Item(SelectedBoard.Address.trimmed());
    if (!model) return;
    if (mode == 1 || mode == 2) loadStepper(*model);
    else loadIOBoard(*model, mode);
    showPage(PageOfBoardMode(mode));
}

void reportError(const kinvora::Error& e) {
    SetMsgBar(QString::fromStdString(e.description()), QString(), true, true, TimeOfDaySeconds(), 5000);
}

}  // namespace

void SwitchSelectedBoard() {
    // A model error (a value the library refuses, a file that cannot be read
    // or written) must not leave the main window disabled behind the
    // progress window: it is reported and the switch completes.
    try {
        saveOutgoing();
    } catch (const kinvora::Error& e) {
        reportError(e);
    }
    SelectedBoard.Address = RequestedBoard.Address;
    SelectedBoard.Mode = RequestedBoard.Mode >= 1 && RequestedBoard.Mode <= 4 ? RequestedBoard.Mode : 0;
    if (SelectedBoard.Mode != 0) {
        try {
            loadIncoming();
        } catch (const kinvora::Error& e) {
            reportError(e);
            showPage(PageOfBoardMode(SelectedBoard.Mode));
        }
    }
    RequestedBoard = BoardSel{};
    if (gMainForm) {
        gMainForm->closeProgress();
        gMainForm->activateMain();
    }
}
