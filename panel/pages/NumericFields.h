#pragma once
// The numeric box every entry field of the board pages gets: it watches the
// field and puts its complaints on the message bar.
class CNumericTextBox;
class MessageBar;
class QLineEdit;
class QObject;

CNumericTextBox* AttachNumericBox(QLineEdit* field, QObject* owner, MessageBar& bar);
