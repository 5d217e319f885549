#include "widgets/CNumericTextBox.h"

#include <cmath>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>
#include <QWindow>
#include <algorithm>

namespace {

// The locale parser also reads "inf" and "nan", which are no numbers an
// operator means; a value too large for a double reads as infinite too.
bool readLocaleNumber(const QString& text, double* value) {
    bool ok = false;
    const double v = QLocale().toDouble(text, &ok);
    ok = ok && std::isfinite(v);
    if (ok && value) *value = v;
    return ok;
}

QString exchangePointAndComma(QString text) {
    for (QChar& c : text) {
        if (c == u'.') c = u',';
        else if (c == u',') c = u'.';
    }
    return text;
}

}  // namespace

int CheckNumericText(const QString& text, int32_t decimalSeparator, bool commaNotAccepted,
                     bool pointNotAccepted, bool signNotAccepted, double* number) {
    if (text.isEmpty()) return eNumText_Empty;
    QString s = decimalSeparator == 1 ? exchangePointAndComma(text) : text;
    // The locale parser is strict about group separators, so "1.5" is no number
    // on a comma locale; with the exchange on, the exchanged reading counts too,
    // or a point could never be typed there.
    if (!readLocaleNumber(text, nullptr) && !readLocaleNumber(s, nullptr))
        return eNumText_NotNumeric;
    if (commaNotAccepted) s.replace(u',', QStringLiteral("comma"));
    if (pointNotAccepted) s.replace(u'.', QStringLiteral("point"));
    if (signNotAccepted) {
        s.replace(u'-', QStringLiteral("minus"));
        s.replace(u'+', QStringLiteral("plus"));
    }
    double value = 0;
    if (!readLocaleNumber(s, &value)) return eNumText_NotValid;
    if (number) *number = value;
    return eNumText_Ok;
}

CNumericTextBox::CNumericTextBox(QObject* parent)
    : QObject(parent),
      m_msgNotInRange(QStringLiteral("Inserire un dato numerico compreso tra <min> e <max>")),
      m_msgEmpty(QStringLiteral("Il campo non può essere vuoto")),
      m_msgNotNumeric(QStringLiteral("Il campo deve contenere un dato numerico")),
      m_msgNotValid(
          QStringLiteral("Il campo contiene un dato numerico, ma non rispecchia le impostazioni")) {
    RefreshControl();
}

CNumericTextBox::~CNumericTextBox() {
    releaseControl();
    if (m_swallowNextPress) qApp->removeEventFilter(this);
}

void CNumericTextBox::setHookControl(QLineEdit* field) {
    if (!field) return;
    releaseControl();
    m_field = field;
    m_watched = field;
    m_hasFocus = field->hasFocus();
    field->installEventFilter(this);
}

bool CNumericTextBox::IsControlHooked() const { return !m_field.isNull(); }

void CNumericTextBox::releaseControl() {
    // This box may be the field's child and go while the field is being
    // destroyed, when it is a QLineEdit no more: reach it as a QObject.
    if (QObject* watched = m_watched.data()) watched->removeEventFilter(this);
    m_watched = nullptr;
    m_field = nullptr;
    m_hasFocus = false;
}

QString CNumericTextBox::Text() const { return m_field ? m_field->text() : QString(); }

void CNumericTextBox::setText(const QString& text) {
    if (!m_field) return;
    // A text from code is taken whole; the length limit is for typing only.
    m_field->setMaxLength(32767);
    m_field->setText(text);
    checkField();
    RefreshControl();
}

void CNumericTextBox::setDecimalSeparator(int32_t value) {
    m_decimalSeparator = value;
    checkField();
    RefreshControl();
}

void CNumericTextBox::setCommaNotAccepted(bool value) {
    m_commaNotAccepted = value;
    checkField();
    RefreshControl();
}

void CNumericTextBox::setPointNotAccepted(bool value) {
    m_pointNotAccepted = value;
    checkField();
    RefreshControl();
}

void CNumericTextBox::setMinText(const QString& text) {
    double value = 0;
    if (!checkBound(text, true, &value)) return;
    m_minText = text;
    m_minValue = value;
}

void CNumericTextBox::setMaxText(const QString& text) {
    double value = 0;
    if (!checkBound(text, false, &value)) return;
    m_maxText = text;
    m_maxValue = value;
}

bool CNumericTextBox::checkBound(const QString& text, bool isMin, double* value) {
    const int result = CheckNumericText(text, m_decimalSeparator, m_commaNotAccepted, m_pointNotAccepted, false, value);
    if (result != eNumText_Ok) return refuse(refusalMessage(result));
    if (!(isMin ? *value <= m_maxValue : *value >= m_minValue)) return refuse(rangeMessage());
    emit messageChanged(QString());
    return true;
}

QString CNumericTextBox::refusalMessage(int result) const {
    switch (result) {
    case eNumText_Empty: return m_msgEmpty;
    case eNumText_NotNumeric: return m_msgNotNumeric;
    default: return m_msgNotValid;
    }
}

QString CNumericTextBox::rangeMessage() const {
    QString m = m_msgNotInRange;
    m.replace(QStringLiteral("<min>"), m_minText);
    m.replace(QStringLiteral("<max>"), m_maxText);
    return m;
}

bool CNumericTextBox::refuse(const QString& message) {
    emit messageChanged(message);
    return false;
}

bool CNumericTextBox::checkField() {
    if (!m_field) return false;
    m_signNotAccepted = !m_minText.contains(u'-') && !m_maxText.contains(u'-');
    const QString text = m_field->text();
    double number = 0;
    const int result =
        CheckNumericText(text, m_decimalSeparator, m_commaNotAccepted, m_pointNotAccepted, m_signNotAccepted, &number);
    if (result != eNumText_Ok) return refuse(refusalMessage(result));
    // A bound of "-0" means "negative only": a plain 0 is outside it.
    if (number < m_minValue || number > m_maxValue || (text == QStringLiteral("0") && m_maxText == QStringLiteral("-0")))
        return refuse(rangeMessage());
    m_curValue = number;
    m_curText = text;
    emit messageChanged(QString());
    RefreshControl();
    return true;
}

void CNumericTextBox::RefreshControl() {
    if (!m_field) return;
    QString display;
    const bool minusZeroBound = m_minText == QStringLiteral("-0") ||
                                m_maxText == QStringLiteral("-0") || m_minValue < 0 ||
                                m_maxValue < 0;
    if (m_curText == QStringLiteral("-0") && minusZeroBound) {
        display = QStringLiteral("-0");
    } else {
        // Plain digits: no group separators and no exponent, whose "-" the
        // sign rule below would otherwise strip.
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        display = locale.toString(m_curValue, 'f', QLocale::FloatingPointShortest);
        if (m_decimalSeparator != 0) display.replace(u',', u'.');
        if (m_commaNotAccepted) display.remove(u',');
        if (m_pointNotAccepted) display.remove(u'.');
        if (m_signNotAccepted) {
            display.remove(u'-');
            display.remove(u'+');
        }
    }
    const int limit = int(std::max(m_minText.size(), m_maxText.size()));
    // QLineEdit cuts its text to the limit; never show a value cut short.
    m_field->setMaxLength(32767);
    m_field->setText(display);
    m_field->setMaxLength(std::max(limit, int(display.size())));
}

void CNumericTextBox::refuseFocusChange(bool byMouse) {
    m_field->setFocus(Qt::OtherFocusReason);
    m_field->selectAll();
    // The window announced the widget that was about to get the focus; tell
    // input methods where it really is once this focus change has unwound.
    QPointer<QLineEdit> field = m_field;
    QMetaObject::invokeMethod(
        this,
        [field] {
            if (!field || !field->hasFocus()) return;
            if (QWindow* w = field->window()->windowHandle()) emit w->focusObjectChanged(field);
        },
        Qt::QueuedConnection);
    if (byMouse && !m_swallowNextPress) {
        // The press that moved the focus is delivered next; it must not click.
        m_swallowNextPress = true;
        qApp->installEventFilter(this);
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_swallowNextPress) return;
                m_swallowNextPress = false;
                qApp->removeEventFilter(this);
            },
            Qt::QueuedConnection);
    }
}

bool CNumericTextBox::eventFilter(QObject* watched, QEvent* event) {
    if (m_swallowNextPress && watched != m_field &&
        (event->type() == QEvent::MouseButtonPress ||
         event->type() == QEvent::MouseButtonDblClick)) {
        m_swallowNextPress = false;
        qApp->removeEventFilter(this);
        return true;
    }
    // While the field is being destroyed it is only a QWidget any more (and
    // clears its focus): leave it alone.
    if (!qobject_cast<QLineEdit*>(watched) || watched != m_field) return false;

    if (event->type() == QEvent::FocusIn) {
        m_hasFocus = true;
        m_field->selectAll();
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching windows or opening a menu is not leaving the field.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        const bool wasFocused = m_hasFocus;
        m_hasFocus = false;
        // A field that is being hidden or disabled cannot keep the focus; one
        // that never really had it (a refused neighbour) has nothing to check.
        if (!wasFocused || !m_field->isVisible() || !m_field->isEnabled()) return false;
        if (checkField()) return false;
        refuseFocusChange(reason == Qt::MouseFocusReason);
        return true;  // the field never saw itself lose the focus
    }
    return false;
}

void SetNumericRange(CNumericTextBox& box, const QString& minText, const QString& maxText, const QString& startText) {
    // Widen first so that any order of the two bounds is accepted.
    box.setMinText(QStringLiteral("-99999999"));
    box.setMaxText(maxText);
    box.setMinText(minText);
    box.setText(startText);
    box.setDecimalSeparator(1);
    box.setCommaNotAccepted(true);
    box.setPointNotAccepted(true);
    box.RefreshControl();
}
