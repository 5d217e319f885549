/*
 * Runs one pass of the panel loop over the flags shared in PanelContext. Requests that need no
 * board (initialize, mini terminal send, stop all) are served and cleared first. The step then
 * stops unless the net is ready, performs a pending board switch, and stops again unless a board
 * is ready. Any remaining PendingAction goes by its number range to a board hook and is cleared,
 * and the board on screen is then polled by its Mode. StepHasWork checks the same gates without
 * calling anything.
 */
#include "shell/modProcess.h"

#include "core/PanelContext.h"
#include "kinvora/Error.h"
#include "kinvora/Kinvora.h"

namespace {

// Board hooks may be unset; an empty one is skipped rather than called.
void call(const std::function<void()>& f) {
    if (f) f();
}
void call(const std::function<void(int16_t)>& f, int16_t code) {
    if (f) f(code);
}

void setResponse(ProcessHost* host, const QString& text) {
    if (host) host->showMiniTerminalAnswer(text);
}

// Sends the mini terminal's command to the board on screen: the first
// character is the command, the rest (with every copy of that character made
// a blank) its parameters.
void SendMiniTerminalCommand(PanelContext& ctx, ProcessHost* host) {
    setResponse(host, QString());
    const QString command = host ? host->miniTerminalCommand() : QString();
    if (command.isEmpty()) return;
    const QString id = command.left(1);
    QString params = command;
    // For "A12A3" the id is "A" and the parameters become "12 3".
    params.replace(id, QStringLiteral(" "), Qt::CaseSensitive);
    params = params.trimmed();
    std::string answer;
    int32_t result;
    try {
        result = ctx.LibObject().SendCMDEx(ctx.SelectedBoard.Address.trimmed().toStdString(), id.toStdString(),
                                       params.toStdString(), answer, true, true, 3.0f);
    } catch (const kinvora::Error& e) {
        // A refused command (a control character in it) says why, not only its number.
        setResponse(host, QStringLiteral("error n. ") + QString::number(e.number()));
        ctx.msgBar.Notice(QString::fromStdString(e.description()));
        return;
    }
    setResponse(host, result == 0 ? QString::fromStdString(answer) : QStringLiteral("error n. ") + QString::number(result));
}

void StopAllBoards(PanelContext& ctx, ProcessHost* host) {
    std::string answer;
    try {
        // Sends the escape character as the command, with an empty address and no parameters.
        ctx.LibObject().SendCMDEx(std::string(), std::string(1, '\x1b'), std::string(), answer, true, false, 3.0f);
    } catch (const kinvora::Error&) {
        // The stop request ignores its result.
    }
    setResponse(host, QString());
}

}  // namespace

void ProcessStep(PanelContext& ctx, ProcessHost* host) {
    switch (ctx.PendingAction) {
        case kActionInitialize:
            if (host) host->initializeAndShowNetList();
            ctx.PendingAction = 0;
            break;
        case kActionMiniTerminalSend:
            SendMiniTerminalCommand(ctx, host);
            ctx.PendingAction = 0;
            break;
        case kActionStopAll:
            StopAllBoards(ctx, host);
            ctx.PendingAction = 0;
            break;
        default:
            break;
    }

    // Without a net, any request still pending is dropped, not kept for later.
    if (!ctx.bNetReady) {
        ctx.PendingAction = 0;
        return;
    }
    if (ctx.bBoardChange) {
        call(ctx.boardHooks.SwitchSelectedBoard);
        // An action queued before the switch is discarded, so it never runs on the newly selected
        // board.
        ctx.PendingAction = 0;
        ctx.bBoardReady = true;
        ctx.bBoardChange = false;
    }
    if (!ctx.bBoardReady) {
        ctx.PendingAction = 0;
        return;
    }

    const int16_t action = ctx.PendingAction;
    // Each range of 50 codes goes to one hook: 57 goes to ExecVAKTAction, while codes outside 1 to
    // 199 reach no hook and are simply cleared.
    if (action >= 1 && action <= 49) call(ctx.boardHooks.ExecKROAction, action);
    else if (action >= 50 && action <= 99) call(ctx.boardHooks.ExecVAKTAction, action);
    else if (action >= 100 && action <= 149) call(ctx.boardHooks.ExecRUNAAction, action);
    else if (action >= 150 && action <= 199) call(ctx.boardHooks.ExecDOMAAction, action);
    ctx.PendingAction = 0;

    // Polling runs on every step after the action, for Modes 1 to 4 only.
    switch (ctx.SelectedBoard.Mode) {
        case 1: call(ctx.boardHooks.PollKRO); break;
        case 2: call(ctx.boardHooks.PollVAKT); break;
        case 3: call(ctx.boardHooks.PollRUNA); break;
        case 4: call(ctx.boardHooks.PollDOMA); break;
        default: break;
    }
}

bool StepHasWork(const PanelContext& ctx) {
    if (ctx.PendingAction != 0) return true;
    if (!ctx.bNetReady) return false;
    if (ctx.bBoardChange) return true;
    return ctx.bBoardReady && ctx.SelectedBoard.Mode >= 1 && ctx.SelectedBoard.Mode <= 4;
}
