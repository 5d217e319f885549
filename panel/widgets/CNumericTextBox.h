#pragma once
// A validating numeric entry field: watches one QLineEdit, checks what the
// operator typed when the field is left, keeps the last accepted value and
// reports bad input for the main window's message bar. Leaving the field with
// bad input is refused: the focus stays in the field with its text selected.
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

#include <QLineEdit>

// Results of CheckNumericText.
enum NumericTextResult : int {
    eNumText_Ok = 0,
    eNumText_Empty = 1,
    eNumText_NotNumeric = 2,
    eNumText_NotValid = 3,  // a number, but against the comma, point or sign settings
};

// Classifies a text as a number of the process locale (QLocale()). With
// decimalSeparator 1 point and comma are exchanged before the text is read,
// so that the operator types a point whatever the locale's decimal mark.
// On eNumText_Ok *number (when given) receives the value.
int CheckNumericText(const QString& text, int32_t decimalSeparator, bool commaNotAccepted,
                     bool pointNotAccepted, bool signNotAccepted, double* number = nullptr);

class CNumericTextBox : public QObject {
    Q_OBJECT
public:
    explicit CNumericTextBox(QObject* parent = nullptr);
    ~CNumericTextBox() override;

    // Watches the given field; a null field is ignored.
    void setHookControl(QLineEdit* field);
    bool IsControlHooked() const;
    QLineEdit* CtlTextBox() const { return m_field; }

    QString Text() const;
    void setText(const QString& text);

    QString MinText() const { return m_minText; }
    void setMinText(const QString& text);
    QString MaxText() const { return m_maxText; }
    void setMaxText(const QString& text);
    double MinValue() const { return m_minValue; }
    double MaxValue() const { return m_maxValue; }
    double CurValue() const { return m_curValue; }

    int32_t DecimalSeparator() const { return m_decimalSeparator; }
    void setDecimalSeparator(int32_t value);
    bool CommaNotAccepted() const { return m_commaNotAccepted; }
    void setCommaNotAccepted(bool value);
    bool PointNotAccepted() const { return m_pointNotAccepted; }
    void setPointNotAccepted(bool value);

    QString ErrMsg_NumberIsNotInRange() const { return m_msgNotInRange; }
    void setErrMsg_NumberIsNotInRange(const QString& text) { m_msgNotInRange = text; }
    QString ErrMsg_TextIsEmpty() const { return m_msgEmpty; }
    void setErrMsg_TextIsEmpty(const QString& text) { m_msgEmpty = text; }
    QString ErrMsg_TextIsNotNumeric() const { return m_msgNotNumeric; }
    void setErrMsg_TextIsNotNumeric(const QString& text) { m_msgNotNumeric = text; }
    QString ErrMsg_NumberIsNotValid() const { return m_msgNotValid; }
    void setErrMsg_NumberIsNotValid(const QString& text) { m_msgNotValid = text; }

    // Rewrites the field from CurValue and sets its maximum length.
    void RefreshControl();

signals:
    // A complaint about the entry, for 5 s on the message bar; an empty text
    // when an accepted entry takes any earlier complaint away.
    void messageChanged(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void releaseControl();
    // Checks the field's text; accepts it or reports it. True when accepted.
    bool checkField();
    // Bound writes share one rule: the new bound must keep min <= max.
    bool checkBound(const QString& text, bool isMin, double* value);
    QString rangeMessage() const;
    // The complaint for a CheckNumericText result other than eNumText_Ok.
    QString refusalMessage(int result) const;
    // Reports the complaint; false.
    bool refuse(const QString& message);
    void refuseFocusChange(bool byMouse);

    QPointer<QLineEdit> m_field;
    QPointer<QObject> m_watched;  // the same field, for the release during its destruction
    QString m_minText = QStringLiteral("0");
    QString m_maxText = QStringLiteral("0");
    double m_minValue = 0;
    double m_maxValue = 0;
    double m_curValue = 0;
    QString m_curText = QStringLiteral("0");
    int32_t m_decimalSeparator = 0;
    bool m_commaNotAccepted = false;
    bool m_pointNotAccepted = false;
    bool m_signNotAccepted = false;
    QString m_msgNotInRange;
    QString m_msgEmpty;
    QString m_msgNotNumeric;
    QString m_msgNotValid;

    bool m_hasFocus = false;          // the field got the focus (its check may run on leaving)
    bool m_swallowNextPress = false;  // the click that tried to leave must not reach its target
};

// The panel's numeric fields: bounds and start text (the bounds taken in any
// order), "." as the only decimal mark, and the field rewritten.
void SetNumericRange(CNumericTextBox& box, const QString& minText, const QString& maxText, const QString& startText);
