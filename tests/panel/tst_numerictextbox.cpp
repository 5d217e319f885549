// Numeric text box: the check on leaving the field (which can keep the focus
// in the field), its messages, the bound writes, the rewrite of the field and
// its maximum length, driven through real widgets with keys and clicks.
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include "PanelRun.h"
#include "pages/NumericFields.h"
#include "widgets/CNumericTextBox.h"

namespace {

// The four default messages; the range message carries <min> and <max>, which are filled from the
// bounds.
const QString kRangeMsg = QStringLiteral("Inserire un dato numerico compreso tra <min> e <max>");
const QString kEmptyMsg = QStringLiteral("Il campo non può essere vuoto");
const QString kNotNumericMsg = QStringLiteral("Il campo deve contenere un dato numerico");
const QString kNotValidMsg =
    QStringLiteral("Il campo contiene un dato numerico, ma non rispecchia le impostazioni");

// Builds the expected range message, e.g. range("1", "65535") gives "…compreso tra 1 e 65535".
QString range(const QString& min, const QString& max) {
    return QString(kRangeMsg).replace("<min>", min).replace("<max>", max);
}

// Sets a range from the starting "0".."0" in the order the bound rules allow.
void setRange(CNumericTextBox& box, const QString& min, const QString& max) {
    // A bound write that would put min above max, or max below min, is refused. For "1".."65535",
    // max is written first; otherwise min 1 would sit above max 0. For "-100".."-0", min goes
    // first so max -0 is not below min 0.
    if (min.toDouble() > 0) {
        box.setMaxText(max);
        box.setMinText(min);
    } else {
        box.setMinText(min);
        box.setMaxText(max);
    }
    QCOMPARE(box.MinText(), min);
    QCOMPARE(box.MaxText(), max);
}

void putMessage(const QString& text) { ctx().msgBar.SetMsgBar(text, QString(), true, false, 0, 0); }

}  // namespace

// A new form with three widgets is built before each test and deleted after it; the box watches
// `field`.
class TestNumericTextBox : public QObject {
    Q_OBJECT
    QWidget* form = nullptr;
    // `field` is the watched field, `other` comes before it in tab order, and `button` comes after
    // it, where the focus lands once a check passes.
    QLineEdit* field = nullptr;
    QLineEdit* other = nullptr;
    QPushButton* button = nullptr;
    CNumericTextBox* box = nullptr;

    // Puts the focus in the field the way Tab does (which selects the text),
    // replaces the text by typing and tries to leave with Tab.
    void typeAndLeave(const QString& text) {
        // Tab from `other` enters the field and selects its text, so Backspace empties it before
        // typing. The final Tab tries to leave, which runs the check.
        other->setFocus(Qt::TabFocusReason);
        QTest::keyClick(other, Qt::Key_Tab);
        QVERIFY(field->hasFocus());
        QCOMPARE(field->selectedText(), field->text());
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }

private slots:
    void init() {
        form = new QWidget;
        auto* layout = new QVBoxLayout(form);
        other = new QLineEdit(form);
        other->setObjectName("txtOther");
        field = new QLineEdit(form);
        field->setObjectName("txtValue");
        button = new QPushButton("Move", form);
        button->setObjectName("cmdMove");
        layout->addWidget(other);
        layout->addWidget(field);
        layout->addWidget(button);
        form->show();
        form->activateWindow();
        // The window must be active for key clicks and focus changes to reach the widgets.
        QVERIFY(QTest::qWaitForWindowActive(form));
        // The box's complaints reach the message bar as the pages wire them.
        box = AttachNumericBox(field, form, ctx().msgBar);
        // Starts every test with an empty, inactive message bar.
        putMessage(QString());
        ctx().msgBar.SetMsgBar(QString(), QString(), false, false, 0, 0);
    }

    void cleanup() {
        delete form;
        form = nullptr;
        // Some tests change the default locale; resetting it keeps number parsing in later tests
        // on the system locale.
        QLocale::setDefault(QLocale::system());
    }

    void startsWithItsDefaults() {
        CNumericTextBox fresh;
        QVERIFY(!fresh.IsControlHooked());
        QCOMPARE(fresh.MinText(), "0");
        QCOMPARE(fresh.MaxText(), "0");
        QCOMPARE(fresh.CurValue(), 0.0);
        QCOMPARE(fresh.DecimalSeparator(), 0);
        QCOMPARE(fresh.ErrMsg_NumberIsNotInRange(), kRangeMsg);
        QCOMPARE(fresh.ErrMsg_TextIsEmpty(), kEmptyMsg);
        QCOMPARE(fresh.ErrMsg_TextIsNotNumeric(), kNotNumericMsg);
        QCOMPARE(fresh.ErrMsg_NumberIsNotValid(), kNotValidMsg);
        // Settings written with no field must not judge a field that is not there.
        putMessage("kept");
        fresh.setDecimalSeparator(1);
        fresh.setText("abc");
        QCOMPARE(ctx().msgBar.MsgLine1, "kept");
        QVERIFY(ctx().msgBar.MsgActive);
    }

    // `expected` is the check's code: 0 accepted with `number`, 1 empty, 2 not numeric, and 3
    // numeric but refused by the settings. These codes match the empty, not numeric and not valid
    // messages.
    void checkNumericText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("separator");
        QTest::addColumn<bool>("noComma");
        QTest::addColumn<bool>("noPoint");
        QTest::addColumn<bool>("noSign");
        QTest::addColumn<int>("expected");
        QTest::addColumn<double>("number");
        QTest::newRow("empty") << "" << 0 << false << false << false << 1 << 0.0;
        QTest::newRow("letters") << "12a" << 0 << false << false << false << 2 << 0.0;
        QTest::newRow("trailing minus") << "5-" << 0 << false << false << false << 2 << 0.0;
        QTest::newRow("inf") << "inf" << 1 << true << true << false << 2 << 0.0;
        QTest::newRow("nan") << "nan" << 0 << false << false << false << 2 << 0.0;
        // A 1 followed by 400 zeros overflows a double and counts as not numeric rather than as
        // infinity.
        QTest::newRow("beyond a double") << "1" + QString(400, '0') << 0 << false << false << false << 2 << 0.0;
        QTest::newRow("integer") << "100" << 0 << false << false << false << 0 << 100.0;
        QTest::newRow("decimal") << "1.5" << 0 << false << false << false << 0 << 1.5;
        QTest::newRow("point refused") << "1.5" << 0 << false << true << false << 3 << 0.0;
        QTest::newRow("both refused") << "1.5" << 1 << true << true << false << 3 << 0.0;
        // With commas refused, "1,500" is refused (code 3) rather than read as a grouped 1500.
        QTest::newRow("grouping comma refused") << "1,500" << 0 << true << false << false << 3 << 0.0;
        QTest::newRow("minus refused") << "-5" << 0 << false << false << true << 3 << 0.0;
        QTest::newRow("plus refused") << "+5" << 0 << false << false << true << 3 << 0.0;
        QTest::newRow("minus allowed") << "-5" << 0 << false << false << false << 0 << -5.0;
        QTest::newRow("plus allowed") << "+2147483647" << 0 << false << false << false << 0
                                      << 2147483647.0;
        // The exchange: a comma typed here is read as the decimal mark.
        QTest::newRow("exchanged comma") << "2,5" << 1 << false << false << false << 0 << 2.5;
    }

    // The C locale fixes the decimal mark to a point whatever the system uses. `value` starts at
    // -1 and is compared only on accepted rows.
    void checkNumericText() {
        QLocale::setDefault(QLocale::c());
        QFETCH(QString, text);
        QFETCH(int, separator);
        QFETCH(bool, noComma);
        QFETCH(bool, noPoint);
        QFETCH(bool, noSign);
        QFETCH(int, expected);
        QFETCH(double, number);
        double value = -1;
        QCOMPARE(CheckNumericText(text, separator, noComma, noPoint, noSign, &value), expected);
        if (expected == 0) QCOMPARE(value, number);
    }

    void leaveField_data() {
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<bool>("noDecimals");  // comma and point both refused
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("value");  // CurValue afterwards
        QTest::addColumn<QString>("shown");  // field text afterwards

        QTest::newRow("below range") << "1" << "65535" << false << "5" << "0" << false
                                     << range("1", "65535") << 5.0 << "0";
        QTest::newRow("above range") << "1" << "65535" << false << "5" << "70000" << false
                                     << range("1", "65535") << 5.0 << "70000";
        QTest::newRow("in range") << "1" << "65535" << false << "5" << "100" << true << ""
                                  << 100.0 << "100";
        QTest::newRow("on the bound") << "1" << "65535" << false << "5" << "65535" << true << ""
                                      << 65535.0 << "65535";
        // A minus sign with no negative bound gives the not-valid message, not the range message.
        QTest::newRow("sign without minus bounds") << "0" << "255" << false << "5" << "-5"
                                                   << false << kNotValidMsg << 5.0 << "-5";
        // With max "-0" the check tells the two zeros apart: "0" is refused as out of range while
        // "-0" is accepted with value 0.
        QTest::newRow("plain zero under -0") << "-100" << "-0" << false << "-5" << "0" << false
                                             << range("-100", "-0") << -5.0 << "0";
        QTest::newRow("minus zero under -0") << "-100" << "-0" << false << "-5" << "-0" << true
                                             << "" << 0.0 << "-0";
        QTest::newRow("negative under -0") << "-100" << "-0" << false << "-5" << "-42" << true
                                           << "" << -42.0 << "-42";
        QTest::newRow("decimals refused") << "0" << "100" << true << "5" << "1.5" << false
                                          << kNotValidMsg << 5.0 << "1.5";
        QTest::newRow("empty") << "0" << "100" << false << "5" << "" << false << kEmptyMsg << 5.0
                               << "";
        QTest::newRow("not numeric") << "0" << "100" << false << "5" << "1x" << false
                                     << kNotNumericMsg << 5.0 << "1x";
        // An accepted text is rewritten in normal form, so "007" becomes "7".
        QTest::newRow("normal form") << "0" << "100" << false << "5" << "007" << true << "" << 7.0
                                     << "7";
        // Large values stay plain digits (no exponent, no grouping).
        QTest::newRow("eight digits") << "0" << "99999999" << false << "5" << "12345678" << true
                                      << "" << 12345678.0 << "12345678";
    }

    void leaveField() {
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(bool, noDecimals);
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        QFETCH(double, value);
        QFETCH(QString, shown);

        setRange(*box, min, max);
        box->setCommaNotAccepted(noDecimals);
        box->setPointNotAccepted(noDecimals);
        box->setText(start);
        // Writing the text through the box updates CurValue as well.
        QCOMPARE(box->CurValue(), start.toDouble());
        putMessage("earlier notice");

        typeAndLeave(typed);
        QCOMPARE(field->text(), shown);
        QCOMPARE(box->CurValue(), value);
        if (accepted) {
            QCOMPARE(QApplication::focusWidget(), button);
            QVERIFY(!ctx().msgBar.MsgActive);  // the earlier notice is cleared
        } else {
            QVERIFY(field->hasFocus());
            QCOMPARE(QApplication::focusWidget(), field);
            QCOMPARE(field->selectedText(), field->text());
            QVERIFY(ctx().msgBar.MsgActive);
            QCOMPARE(ctx().msgBar.MsgLine1, message);
            QCOMPARE(ctx().msgBar.MsgLine2, QString());
            QVERIFY(ctx().msgBar.MsgTimed);
            QCOMPARE(ctx().msgBar.MsgDurationMs, 5000.0f);
        }
    }

    // Because a refused field keeps its text selected, typing "250" replaces the "0" and the next
    // Tab passes.
    void refusedFieldCanBeFixedAndLeft() {
        setRange(*box, "1", "65535");
        box->setText("5");
        typeAndLeave("0");
        QVERIFY(field->hasFocus());
        // The text is selected, so typing replaces it.
        QTest::keyClicks(field, "250");
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button);
        QCOMPARE(box->CurValue(), 250.0);
    }

    // An empty message text still refuses and keeps the focus, but posts nothing; the bar ends
    // inactive, so the earlier notice is gone too.
    void emptyMessageRejectsSilently() {
        setRange(*box, "0", "100");
        box->setText("5");
        box->setErrMsg_TextIsEmpty(QString());
        putMessage("earlier notice");
        typeAndLeave("");
        QVERIFY(field->hasFocus());
        QVERIFY(!ctx().msgBar.MsgActive);
        QCOMPARE(box->CurValue(), 5.0);
    }

    // Every occurrence of a placeholder is replaced: both "<min>" become -10.
    void customMessagesFillTheBounds() {
        setRange(*box, "-10", "10");
        box->setErrMsg_NumberIsNotInRange("Between <min> and <max>, not <min>!");
        typeAndLeave("11");
        QCOMPARE(ctx().msgBar.MsgLine1, "Between -10 and 10, not -10!");
    }

    // A click on the button while the field holds 500, outside 1..100, runs the check first. The
    // refusal keeps the focus and swallows the click, so `clicked` is not emitted.
    void refusedClickDoesNotReachItsButton() {
        setRange(*box, "1", "100");
        box->setText("5");
        QSignalSpy clicks(button, &QPushButton::clicked);
        other->setFocus(Qt::TabFocusReason);
        QTest::keyClick(other, Qt::Key_Tab);
        QTest::keyClicks(field, "500");
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(field->hasFocus());
        QCOMPARE(field->selectedText(), "500");
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(ctx().msgBar.MsgLine1, range("1", "100"));

        // Fixed, the same click goes through.
        QTest::keyClicks(field, "50");
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(box->CurValue(), 50.0);
        // And later clicks are not eaten by a leftover of the refusal.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 2);
    }

    // Backtab would move the focus to `other`, which a second box watches with its own text "7".
    void refusalDoesNotCheckTheNeighbour() {
        // The neighbour only flickers through the focus change: it neither
        // gets the focus nor runs its own check (which would clear the bar).
        CNumericTextBox neighbour;
        neighbour.setHookControl(other);
        setRange(neighbour, "0", "100");
        neighbour.setText("7");
        setRange(*box, "0", "100");
        box->setText("5");
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, "abc");
        QTest::keyClick(field, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(ctx().msgBar.MsgLine1, kNotNumericMsg);
        QVERIFY(ctx().msgBar.MsgActive);
        QCOMPARE(neighbour.CurValue(), 7.0);
        QCOMPARE(other->text(), "7");
    }

    // Hiding the focused field lets the focus go without a check or a refusal, and CurValue stays
    // 5.
    void hiddenFieldLetsTheFocusGo() {
        setRange(*box, "0", "100");
        box->setText("5");
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, "abc");
        field->hide();  // a page switch hides the field
        QVERIFY(!field->hasFocus());
        QCOMPARE(box->CurValue(), 5.0);
    }

    // Each row starts from the given bounds and writes one of them. From "0".."0", min 18 is above
    // max and max -5 is below min, so both are refused with the range message built from the
    // current bounds.
    void boundWrites_data() {
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<bool>("writeMin");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("message");
        QTest::newRow("min above max") << "0" << "0" << true << "18" << false << range("0", "0");
        QTest::newRow("max below min") << "0" << "0" << false << "-5" << false << range("0", "0");
        QTest::newRow("min up to max") << "0" << "100" << true << "100" << true << "";
        QTest::newRow("negative min") << "0" << "0" << true << "-100" << true << "";
        QTest::newRow("minus zero max") << "-100" << "0" << false << "-0" << true << "";
        QTest::newRow("signed max") << "0" << "0" << false << "+2147483647" << true << "";
        QTest::newRow("empty min") << "0" << "10" << true << "" << false << kEmptyMsg;
        QTest::newRow("text max") << "0" << "10" << false << "ten" << false << kNotNumericMsg;
    }

    // The field text is set apart from the value so the test can show that a bound write rewrites
    // neither.
    void boundWrites() {
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(bool, writeMin);
        QFETCH(QString, written);
        QFETCH(bool, taken);
        QFETCH(QString, message);
        setRange(*box, min, max);
        box->setText("0");
        // 32767 is the QLineEdit default maximum length, so "field text" is stored whole.
        field->setMaxLength(32767);
        field->setText("field text");
        putMessage("earlier notice");

        if (writeMin) box->setMinText(written);
        else box->setMaxText(written);

        // A taken write shows the written text and its number; a refused one leaves the previous
        // bound.
        QCOMPARE(writeMin ? box->MinText() : box->MaxText(), taken ? written : (writeMin ? min : max));
        QCOMPARE(writeMin ? box->MinValue() : box->MaxValue(),
                 taken ? written.toDouble() : (writeMin ? min : max).toDouble());
        QCOMPARE(ctx().msgBar.MsgActive, !taken);
        if (!taken) QCOMPARE(ctx().msgBar.MsgLine1, message);
        // A bound write touches neither the field nor the value.
        QCOMPARE(field->text(), "field text");
        QCOMPARE(box->CurValue(), 0.0);
    }

    // Bound texts pass the same decimal check as the field, so with points refused "1.5" is
    // refused with the not-valid message and max stays "0".
    void boundWritesFollowTheDecimalSettings() {
        box->setPointNotAccepted(true);
        box->setMaxText("1.5");
        QCOMPARE(box->MaxText(), "0");
        QCOMPARE(ctx().msgBar.MsgLine1, kNotValidMsg);
    }

    void maximumLength() {
        box->setMinText("-2147438648");
        box->setMaxText("+2147483647");
        box->RefreshControl();
        // RefreshControl sets the maximum length from the bounds: both "-2147438648" and
        // "+2147483647" are 11 characters. The 13 typed characters are then cut by the line edit
        // to "-1234567890".
        QCOMPARE(field->maxLength(), 11);
        typeAndLeave("-123456789012");
        QCOMPARE(field->text(), "-1234567890");
        QCOMPARE(box->CurValue(), -1234567890.0);
    }

    void textWriteIsNotCutToTheMaximumLength() {
        setRange(*box, "0", "100");
        box->RefreshControl();
        // For 0..100 the longest bound text, "100", gives a length of 3, yet a direct text write
        // of four characters still goes through and is stored in normal form.
        QCOMPARE(field->maxLength(), 3);
        box->setText("0010");
        QCOMPARE(box->CurValue(), 10.0);
        QCOMPARE(field->text(), "10");
        QCOMPARE(field->maxLength(), 3);
    }

    // A refused text write posts its message and puts back the last accepted text and value.
    void textWriteRejectedRestoresTheField() {
        setRange(*box, "0", "100");
        box->setText("42");
        box->setText("abc");
        QCOMPARE(ctx().msgBar.MsgLine1, kNotNumericMsg);
        QVERIFY(ctx().msgBar.MsgActive);
        QCOMPARE(field->text(), "42");
        QCOMPARE(box->CurValue(), 42.0);
        box->setText("101");
        QCOMPARE(ctx().msgBar.MsgLine1, range("0", "100"));
        QCOMPARE(field->text(), "42");
    }

    // Each decimal setting re-checks the field; "42" has no decimal mark, so it stays accepted and
    // no message is posted.
    void refreshAfterSettingChanges() {
        setRange(*box, "0", "100");
        box->setText("42");
        // Refusing decimals re-checks the field; an integer stays accepted.
        box->setPointNotAccepted(true);
        box->setCommaNotAccepted(true);
        box->setDecimalSeparator(1);
        QCOMPARE(field->text(), "42");
        QCOMPARE(box->CurValue(), 42.0);
        QVERIFY(!ctx().msgBar.MsgActive);
    }

    // On a comma locale the exchange lets the operator type and see a point.
    void commaLocaleWithExchange_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("point") << "2.5" << true << 2.5 << "2.5";
        QTest::newRow("integer") << "7" << true << 7.0 << "7";
        QTest::newRow("out of range") << "10.5" << false << 1.0 << "10.5";
    }

    // The Italian locale uses a comma as its decimal mark. With separator 1 a typed point still
    // parses, max "10.0" reads as 10, and "10.5" is refused so the value stays 1.
    void commaLocaleWithExchange() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(double, value);
        QFETCH(QString, shown);
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        box->setDecimalSeparator(1);
        box->setMaxText("10.0");
        QCOMPARE(box->MaxValue(), 10.0);
        box->setText("1");
        typeAndLeave(typed);
        QCOMPARE(box->CurValue(), value);
        QCOMPARE(field->text(), shown);
        QCOMPARE(field->hasFocus(), !accepted);
    }

    void hookingReplacesTheWatchedField() {
        setRange(*box, "0", "100");
        button->setFocus();
        // Hooking null keeps the current field; hooking `other` then moves the watch away from
        // `field`.
        box->setHookControl(nullptr);
        QVERIFY(box->IsControlHooked());
        QCOMPARE(box->CtlTextBox(), field);
        box->setHookControl(other);
        QCOMPARE(box->CtlTextBox(), other);
        // The old field is no longer checked on leaving.
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, "abc");
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button);
        QVERIFY(!ctx().msgBar.MsgActive);
    }

    void fieldDeletedWhileHoldingBadText() {
        // Deleting a focused field takes its focus away; the object must not
        // judge (or try to keep the focus in) a field half torn down.
        setRange(*box, "0", "100");
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, "abc");
        delete field;
        field = nullptr;
        // Deleting the field unhooks the box. Afterwards a text write and a refresh leave CurValue
        // at 0.
        QVERIFY(!box->IsControlHooked());
        box->setText("5");
        box->RefreshControl();
        QCOMPARE(box->CurValue(), 0.0);
    }

    void focusSelectsTheWholeText() {
        setRange(*box, "0", "99999");
        box->setText("12345");
        other->setFocus();
        // The whole text is selected on focus whatever the focus reason, not only for Tab.
        field->setFocus(Qt::OtherFocusReason);
        QCOMPARE(field->selectedText(), "12345");
    }
};

QTEST_MAIN(TestNumericTextBox)
#include "tst_numerictextbox.moc"
