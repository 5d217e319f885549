#include "pages/NumericFields.h"

#include "core/MessageBar.h"
#include "widgets/CNumericTextBox.h"

CNumericTextBox* AttachNumericBox(QLineEdit* field, QObject* owner, MessageBar& bar) {
    auto* box = new CNumericTextBox(owner);
    box->setHookControl(field);
    // A complaint stays 5 s; an accepted entry takes any earlier one away.
    QObject::connect(box, &CNumericTextBox::messageChanged, owner, [&bar](const QString& message) {
        if (message.isEmpty()) bar.Hide();
        else bar.Notice(message);
    });
    return box;
}
