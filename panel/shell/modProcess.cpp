#include "shell/modProcess.h"

#include <QLabel>
#include <QLineEdit>

#include "shell/RunState.h"
#include "shell/frmMain.h"
#include "shell/modMsgBar.h"

BoardHooks gBoardHooks;
QPointer<QLabel> lblBoardAddress, lblBoardCategory, lblBoardName;
QPointer<QLineEdit> txtCMDTx, txtCMDRx;

namespace {

void call(const std::function<void()>& f) {
    if (f) f();
}
void call(const std::function<void(int16_t)>& f, int16_t code) {
    if (f) f(code);
}

void setResponse(const QString& text) {
    if (txtCMDRx) txtCMDRx->setText(text);
}

// Sends the mini terminal's command to the board on screen: the first
// character is the command, the rest (with every copy of that character made
// a blank) its parameters.
void SendMiniTerminalCommand() {
    setResponse(QString());
    const QString command = txtCMDTx ? txtCMDTx->text() : QString();
    if (command.isEmpty()) return;
    const QString id = command.left(1);
    QString params = command;
    params.replace(id, QStringLiteral(" "), Qt::CaseSensitive);
    params = params.trimmed();
    std::string answer;
    int32_t result;
    try {
        result = LibObject().SendCMDEx(SelectedBoard.Address.trimmed().toStdString(), id.toStdString(),
                                       params.toStdString(), answer, true, true, 3.0f);
    } catch (const kinvora::Error& e) {
        // A refused command (a control character in it) says why, not only its number.
        setResponse(QStringLiteral("error n. ") + QString::number(e.number()));
        SetMsgBar(QString::fromStdString(e.description()), QString(), true, true, TimeOfDaySeconds(), 5000);
        return;
    }
    setResponse(result == 0 ? QString::fromStdString(answer) : QStringLiteral("error n. ") + QString::number(result));
}

void StopAllBoards() {
    std::string answer;
    try {
        LibObject().SendCMDEx(std::string(), std::string(1, '\x1b'), std::string(), answer, true, false, 3.0f);
    } catch (const kinvora::Error&) {
        // The stop request ignores its result.
    }
    setResponse(QString());
}

}  // namespace

void ProcessStep() {
    switch (PendingAction) {
        case kActionInitialize: {
            frmMain* main = gMainForm;
            const bool cancelled = main ? main->Processo_di_Inizializzazione() : true;
            if (!cancelled && main && main->toolbarButton(ToolbarAction::NetList)->isEnabled())
                main->Press_ToolbarAction(ToolbarAction::NetList);
            PendingAction = 0;
            break;
        }
        case kActionMiniTerminalSend:
            SendMiniTerminalCommand();
            PendingAction = 0;
            break;
        case kActionStopAll:
            StopAllBoards();
            PendingAction = 0;
            break;
        default:
            break;
    }

    if (!gbNetReady) {
        PendingAction = 0;
        return;
    }
    if (gbBoardChange) {
        call(gBoardHooks.SwitchSelectedBoard);
        PendingAction = 0;
        gbBoardReady = true;
        gbBoardChange = false;
    }
    if (!gbBoardReady) {
        PendingAction = 0;
        return;
    }

    const int16_t action = PendingAction;
    if (action >= 1 && action <= 49) call(gBoardHooks.ExecKROAction, action);
    else if (action >= 50 && action <= 99) call(gBoardHooks.ExecVAKTAction, action);
    else if (action >= 100 && action <= 149) call(gBoardHooks.ExecRUNAAction, action);
    else if (action >= 150 && action <= 199) call(gBoardHooks.ExecDOMAAction, action);
    PendingAction = 0;

    switch (SelectedBoard.Mode) {
        case 1: call(gBoardHooks.PollKRO); break;
        case 2: call(gBoardHooks.PollVAKT); break;
        case 3: call(gBoardHooks.PollRUNA); break;
        case 4: call(gBoardHooks.PollDOMA); break;
        default: break;
    }
}

bool StepHasWork() {
    if (PendingAction != 0) return true;
    if (!gbNetReady) return false;
    if (gbBoardChange) return true;
    return gbBoardReady && SelectedBoard.Mode >= 1 && SelectedBoard.Mode <= 4;
}
