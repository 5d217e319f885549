#pragma once
// Key helpers of the board pages' entry fields.
#include <QString>

#include <cstdint>

class QComboBox;
class QLineEdit;
class QWidget;

// Qt::Key_Up moves the focus to `above`, Qt::Key_Down to `below` (a null one: nowhere).
void MoveFocusByArrow(int qtKey, QWidget* above, QWidget* below);

// On Enter (character code 13): `action` goes to `pendingAction` and the box's
// text is selected.
void PostActionOnEnter(QLineEdit* box, int charCode, int16_t& pendingAction, int16_t action);

// Selects the first item that begins with `text`, compared without regard to
// case; an empty text or one that begins no item leaves no item selected. The
// combo box's signals are held back, so its change reaction does not run.
void SelectComboText(const QString& text, QComboBox* combo);
