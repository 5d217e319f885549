#pragma once
// The board switch: the step that runs when the NET list has asked for
// another board. It saves the outgoing board's model and loads, sends and
// shows the incoming one.
#include <QString>

class BoardModel;

// Board modes of the selection records: 0 none or unknown type, 1 KRO,
// 2 VAKT, 3 RUNA, 4 DOMA.
int BoardModeOfType(const QString& typeWord);

// The main window's page of a board mode: 6 KRO, 5 VAKT, 3 RUNA, 4 DOMA, 0 otherwise.
int PageOfBoardMode(int mode);

// The model of the board on screen when it is of the given type word; nullptr otherwise.
BoardModel* SelectedModelOfType(const QString& typeWord);

void SwitchSelectedBoard();
