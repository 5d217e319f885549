/*
 * Key helpers for entry fields: arrow keys move the focus, Enter posts an action code, and a typed
 * text picks a combo item by prefix.
 */
#include "widgets/FocusKeys.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

void MoveFocusByArrow(int qtKey, QWidget* above, QWidget* below) {
    if (qtKey == Qt::Key_Up && above) above->setFocus();
    else if (qtKey == Qt::Key_Down && below) below->setFocus();
}

void PostActionOnEnter(QLineEdit* box, int charCode, int16_t& pendingAction, int16_t action) {
    // 13 is carriage return; any other character leaves pendingAction unchanged.
    if (charCode != 13) return;
    pendingAction = action;
    if (box) box->selectAll();
}

void SelectComboText(const QString& text, QComboBox* combo) {
    if (!combo) return;
    const QSignalBlocker quiet(combo);
    int found = -1;
    if (!text.isEmpty()) {
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
                found = i;
                break;
            }
        }
    }
    // found stays -1 when nothing matches, so no item is selected.
    combo->setCurrentIndex(found);
}
