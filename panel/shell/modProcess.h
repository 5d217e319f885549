#pragma once
// One step of the panel's main loop: serves the pending-action word, switches
// the board on screen when asked, runs the board actions and refreshes the
// board on screen.
#include <QPointer>

#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;

// What the step calls on the board pages; each page module fills in its own.
// An empty entry does nothing.
struct BoardHooks {
    std::function<void()> SwitchSelectedBoard;
    std::function<void(int16_t)> ExecKROAction, ExecVAKTAction, ExecRUNAAction, ExecDOMAAction;
    std::function<void()> PollKRO, PollVAKT, PollRUNA, PollDOMA;
};
extern BoardHooks gBoardHooks;

// Controls bound at start-up for the other modules.
extern QPointer<QLabel> lblBoardAddress, lblBoardCategory, lblBoardName;
extern QPointer<QLineEdit> txtCMDTx, txtCMDRx;

void ProcessStep();

// True when the next step has something to do (a request, a pending board
// switch or a board to refresh); otherwise the loop may sleep until an event.
bool StepHasWork();
