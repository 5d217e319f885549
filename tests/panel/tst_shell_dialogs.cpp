// The dialogs' properties and results, the progress window's layout, the
// window helpers; and a picture of every window for a look by eye
// (KINVORA_GRAB_DIR=folder).
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include "ShellTestSupport.h"
#include "common/TipsTricks.h"
#include "common/frmAbout.h"
#include "PanelRun.h"
#include "shell/frmConnectionSettings.h"
#include "shell/frmMain.h"
#include "shell/frmMiniTerminal.h"
#include "shell/frmMsgOnTop.h"
#include "shell/frmMyInputBox.h"
#include "pages/frmOptMaskPort.h"
#include "shell/frmQueryExit.h"

using namespace shelltest;

namespace {

// Shows the dialog modally and runs `answer` on it once it is up.
template <class D>
void runModal(D& dialog, std::function<void(D*)> answer) {
    // Checks the dialogs' defaults, setters and the values they emit, the layout arithmetic of
    // frmMsgOnTop and two window helpers, and can save a picture of every window. runModal
    // registers the answer with onModal before exec. The answer therefore runs once the modal loop
    // shows the dialog, and it must close the dialog itself by OK, Cancel, Escape or reject. grab
    // writes PNGs only when KINVORA_GRAB_DIR is set. Each test gets its own RunScope, built in
    // init and dropped in cleanup.
    onModal<D>(std::move(answer));
    dialog.exec();
}

void grab(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("KINVORA_GRAB_DIR");
    // Without the variable nothing is written, so ordinary runs leave no files.
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    QVERIFY(w->grab().save(QDir(dir).filePath(name + ".png")));
}

}  // namespace

class TestDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<RunScope> run;

private slots:
    void init() { run = std::make_unique<RunScope>(); }
    void cleanup() { run.reset(); }

    void connectionDialogDefaultsAndProperties_data() {
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("expPort");
        QTest::addColumn<int>("expMode");
        QTest::addColumn<QString>("expFirst");
        // A port outside 1..16 falls back to 1 and a mode outside 0..1 to 0. An empty or unlisted
        // address becomes "a", and only the first character of a longer address is kept.
        QTest::newRow("in range") << 16 << 1 << "c" << 16 << 1 << "c";
        QTest::newRow("port 0") << 0 << 0 << "A" << 1 << 0 << "A";
        QTest::newRow("port 17, mode 5") << 17 << 5 << "[" << 1 << 0 << "[";
        QTest::newRow("empty address") << 3 << 1 << "" << 3 << 1 << "a";
        QTest::newRow("address outside the list") << 3 << 0 << "~" << 3 << 0 << "a";
        QTest::newRow("first character counts") << 3 << 0 << "Bx" << 3 << 0 << "B";
        QTest::newRow("grave accent offered") << 2 << 0 << "`" << 2 << 0 << "`";
    }
    void connectionDialogDefaultsAndProperties() {
        QFETCH(int, port);
        QFETCH(int, mode);
        QFETCH(QString, first);
        QFETCH(int, expPort);
        QFETCH(int, expMode);
        QFETCH(QString, expFirst);
        frmConnectionSettings d;
        QCOMPARE(d.windowTitle(), QString("Connection Settings"));
        QCOMPARE(child<QComboBox>(&d, "cmbCOMPort")->count(), 16);
        QCOMPARE(child<QComboBox>(&d, "cmbCOMPort")->itemText(15), QString("COM 16"));
        auto* first0 = child<QComboBox>(&d, "cmbFirstAddress");
        QCOMPARE(first0->count(), 58);
        QCOMPARE(first0->currentText(), QString("a"));
        d.setCOMPort(port);
        d.setConnectionMode(mode);
        d.setFirstAddress(first);
        QSignalSpy ok(&d, &frmConnectionSettings::ExitWithOK);
        runModal<frmConnectionSettings>(d, [](frmConnectionSettings* dlg) {
            dlg->setCOMPort(5);  // ignored once shown
            dlg->setFirstAddress("z");
            child<QPushButton>(dlg, "cmdOK")->click();
        });
        QCOMPARE(ok.size(), 1);
        // ExitWithOK carries the port, the mode and the first address, in that order.
        QCOMPARE(ok[0][0].toInt(), expPort);
        QCOMPARE(ok[0][1].toInt(), expMode);
        QCOMPARE(ok[0][2].toString(), expFirst);
        QVERIFY(!d.CancelPressed());
    }

    void typedFirstAddressKeepsItsCase() {
        frmConnectionSettings d;
        auto* first = child<QComboBox>(&d, "cmbFirstAddress");
        QStringList seen;
        runModal<frmConnectionSettings>(d, [&](frmConnectionSettings* dlg) {
            first->setFocus();
            for (char c : {'Z', 'z', 'A', '`', '~'}) {  // "~" is no address: the choice stays
                QTest::keyClick(first, c);
                seen << first->currentText();
            }
            child<QPushButton>(dlg, "cmdOK")->click();
        });
        // Case is kept apart: "Z" and "z" are both offered. The refused "~" leaves "`" selected.
        QCOMPARE(seen, QStringList({"Z", "z", "A", "`", "`"}));
    }

    void connectionOptionsShowTheChoiceInBold() {
        frmConnectionSettings d;
        auto* rs232 = child<QRadioButton>(&d, "optConnectionMode(0)");
        auto* rs485 = child<QRadioButton>(&d, "optConnectionMode(1)");
        QCOMPARE(rs232->text(), QString("RS &232"));
        QVERIFY(rs232->font().bold());
        QVERIFY(!rs485->font().bold());
        d.setConnectionMode(1);  // by code: the same reaction as a click
        QVERIFY(rs485->font().bold());
        QVERIFY(!rs232->font().bold());
    }

    void escapeCancelsEveryDialog() {
        frmConnectionSettings c;
        frmMyInputBox i;
        frmOptMaskPort m;
        frmQueryExit q;
        // Taken through the common base, so one loop covers all four: the spy and CancelPressed
        // come from DialogPattern.
        for (DialogPattern* d : std::initializer_list<DialogPattern*>{&c, &i, &m, &q}) {
            QSignalSpy cancel(d, &DialogPattern::ExitWithCancel);
            runModal<DialogPattern>(*d, [](DialogPattern* dlg) {
                // Wherever the focus is, as the operator presses it.
                QWidget* focused = dlg->focusWidget();
                QTest::keyClick(focused ? focused : dlg, Qt::Key_Escape);
            });
            QCOMPARE(cancel.size(), 1);
            QVERIFY(d->CancelPressed());
        }
    }

    void inputBox_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("typed");  // null: leave the default text
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("result");
        // An empty title and prompt fall back to the built-in caption and label. With nothing
        // typed, "Net 1" comes back unchanged.
        QTest::newRow("defaults kept") << "" << "" << QString() << "Input Box" << "Insert here your text:" << "Net 1";
        QTest::newRow("own texts, edited") << "Board Name" << "Name of the board:" << "Axis X" << "Board Name"
                                           << "Name of the board:" << "Axis X";
    }
    void inputBox() {
        QFETCH(QString, title);
        QFETCH(QString, prompt);
        QFETCH(QString, typed);
        QFETCH(QString, caption);
        QFETCH(QString, label);
        QFETCH(QString, result);
        frmMyInputBox d;
        d.setTitleText(title);
        d.setPromptText(prompt);
        d.setDefaultText("Net 1");
        QSignalSpy ok(&d, &frmMyInputBox::ExitWithOK);
        QString seenCaption, seenLabel, selected;
        runModal<frmMyInputBox>(d, [&](frmMyInputBox* dlg) {
            seenCaption = dlg->windowTitle();
            seenLabel = child<QLabel>(dlg, "lblPromptText")->text();
            auto* box = child<QPlainTextEdit>(dlg, "txtInputText");
            box->setFocus();
            // The short wait gives the focus handling time to select the text before it is read.
            QTest::qWait(50);
            selected = box->textCursor().selectedText();
            if (!typed.isNull()) box->setPlainText(typed);
            child<QPushButton>(dlg, "cmdOK")->click();
        });
        QCOMPARE(seenCaption, caption);
        QCOMPARE(seenLabel, label);
        QCOMPARE(selected, QString("Net 1"));  // the whole text, on focus
        QCOMPARE(ok.size(), 1);
        QCOMPARE(ok[0][0].toString(), result);
    }

    void maskPortPresetAndResult() {
        frmOptMaskPort d;
        QCOMPARE(d.windowTitle(), QString("Mask Port"));
        d.setMaskPort(37);  // 37 AND 31 = 5: ports 1 and 3 are inputs
        // optIO(2n+1) is checked exactly for the bits set in the mask. For 5 that is n = 0 and n =
        // 2.
        for (int n = 0; n < 5; ++n)
            QCOMPARE(child<QRadioButton>(&d, QString("optIO(%1)").arg(2 * n + 1))->isChecked(), n == 0 || n == 2);
        QSignalSpy ok(&d, &frmOptMaskPort::ExitWithOK);
        runModal<frmOptMaskPort>(d, [](frmOptMaskPort* dlg) { child<QPushButton>(dlg, "cmdOK")->click(); });
        QCOMPARE(ok.size(), 1);
        // The untouched preset comes back as 5, already masked.
        QCOMPARE(ok[0][0].toInt(), 5);
    }

    void maskPortAltKeysSwitchAPort() {
        frmOptMaskPort d;
        d.setMaskPort(0);
        QCOMPARE(child<QGroupBox>(&d, "fraPortIO(1)")->title(), QString("Port &2"));
        QSignalSpy ok(&d, &frmOptMaskPort::ExitWithOK);
        QWidget* focused = nullptr;
        bool rightToLeft = false;
        runModal<frmOptMaskPort>(d, [&](frmOptMaskPort* dlg) {
            // Port 1 is rightmost, port 5 leftmost.
            rightToLeft = child<QGroupBox>(dlg, "fraPortIO(0)")->x() > child<QGroupBox>(dlg, "fraPortIO(4)")->x();
            // Alt+2 switches port 2. Alt+5 twice leaves port 5 as it was. Alt+4 switches port 4.
            // Bits 1 and 3 give 2 | 8 = 10, and the focus ends on optIO(7), port 4's radio.
            QTest::keyClick(dlg, Qt::Key_2, Qt::AltModifier);
            QTest::keyClick(dlg, Qt::Key_5, Qt::AltModifier);
            QTest::keyClick(dlg, Qt::Key_5, Qt::AltModifier);  // and back
            QTest::keyClick(dlg, Qt::Key_4, Qt::AltModifier);
            focused = dlg->focusWidget();
            child<QPushButton>(dlg, "cmdOK")->click();
        });
        QVERIFY(rightToLeft);
        QCOMPARE(ok[0][0].toInt(), 2 | 8);
        QCOMPARE(focused, child<QWidget>(&d, "optIO(7)"));
    }

    void queryExitNeedsAChoice() {
        frmQueryExit d;
        QCOMPARE(d.windowTitle(), QString("Exit"));
        auto* ok = child<QPushButton>(&d, "cmdOK");
        // OK stays disabled until a choice is made.
        QVERIFY(!ok->isEnabled());
        child<QPushButton>(&d, "optSysAction(1)")->setChecked(true);  // by code, as a click
        QVERIFY(ok->isEnabled());
        QSignalSpy exit(&d, &frmQueryExit::ExitWithOK);
        runModal<frmQueryExit>(d, [](frmQueryExit* dlg) {
            child<QPushButton>(dlg, "optSysAction(0)")->click();
            child<QPushButton>(dlg, "cmdOK")->click();
        });
        QCOMPARE(exit.size(), 1);
        // The click on choice 0 after the coded choice 1 leaves 0 as the value.
        QCOMPARE(exit[0][0].toInt(), 0);
    }

    // The choices are toggles, not buttons of their own: Enter on a clicked
    // choice confirms the dialog through its default button.
    void queryExitEnterOnAChoiceConfirms() {
        frmQueryExit d;
        QSignalSpy exit(&d, &frmQueryExit::ExitWithOK);
        runModal<frmQueryExit>(d, [](frmQueryExit* dlg) {
            auto* reboot = child<QPushButton>(dlg, "optSysAction(1)");
            QTest::mouseClick(reboot, Qt::LeftButton);
            QCOMPARE(dlg->focusWidget(), static_cast<QWidget*>(reboot));
            QTest::keyClick(reboot, Qt::Key_Return);
            // Closes the dialog if Enter did not, so exec returns and the count check can report
            // the miss.
            if (dlg->isVisible()) dlg->reject();
        });
        QCOMPARE(exit.size(), 1);
        QCOMPARE(exit[0][0].toInt(), 1);
    }

    void progressValueIsClamped_data() {
        QTest::addColumn<float>("value");
        QTest::addColumn<float>("expected");
        // Values are clamped into the window's 0..100 range.
        QTest::newRow("150") << 150.0f << 100.0f;
        QTest::newRow("-5") << -5.0f << 0.0f;
        QTest::newRow("42") << 42.0f << 42.0f;
    }
    void progressValueIsClamped() {
        QFETCH(float, value);
        QFETCH(float, expected);
        frmMsgOnTop w;
        QCOMPARE(w.ProgressMin(), 0.0f);
        QCOMPARE(w.ProgressMax(), 100.0f);
        w.setProgressValue(value);
        QCOMPARE(w.ProgressValue(), expected);
    }

    void progressWindowLayout() {
        frmMsgOnTop w;
        QCOMPARE(w.CancelAlignment(), 1);
        QVERIFY(!w.CancelVisible() && !w.ProgressVisible() && w.Messaggio().isEmpty());
        auto* label = child<QLabel>(&w, "lblMsg");
        auto* cancel = child<QPushButton>(&w, "cmdCancel");
        auto* bar = child<QProgressBar>(&w, "ProgressBar1");
        // One line of the label's font is the unit for the heights below.
        const int line = QFontMetrics(label->font()).lineSpacing();

        w.setMessaggio("No device found");
        w.RedrawsAll();
        QCOMPARE(label->height(), line);
        // The window height is the label height plus 2 * 3 + 6 pixels.
        QCOMPARE(w.height(), 2 * 3 + line + 6);
        QCOMPARE(label->text(), QString("No device found"));  // drawn only by RedrawsAll

        // Sixty repeated words force the first line to wrap.
        w.setMessaggio(QString("word ").repeated(60) + "\r\nsecond line");
        w.RedrawsAll();
        QVERIFY(label->height() >= 3 * line);  // a long line wraps over several rows
        QCOMPARE(w.height(), 2 * 3 + label->height() + 6);

        w.setMessaggio("Please wait, searching for boards...\r\n");
        w.setCancelVisible(true);
        w.RedrawsAll();
        // Cancel sits below the label at label height + 2 * 3 + 2. It is centred in the width less
        // 6, then shifted by 3.
        QCOMPARE(cancel->y(), label->height() + 2 * 3 + 2);
        QCOMPARE(cancel->x(), (w.width() - 6 - cancel->width()) / 2 + 3);
        QCOMPARE(w.height(), cancel->y() + cancel->height() + 3 + 2 + 6);
        w.setCancelAlignment(2);
        w.RedrawsAll();
        // Alignment 2 puts Cancel's right edge 3 pixels from the window's right edge.
        QCOMPARE(cancel->geometry().right() + 1, w.width() - 3);

        w.setProgressVisible(true);
        w.RedrawsAll();
        // The bar takes the place below the label, and Cancel moves below the bar.
        QCOMPARE(bar->y(), 2 * 3 + label->height() + 2);
        QCOMPARE(cancel->y(), bar->y() + bar->height() + 3 + 2);
        w.setCancelVisible(false);
        w.RedrawsAll();
        QCOMPARE(w.height(), bar->y() + bar->height() + 3 + 6);
    }

    void progressWindowCancel() {
        frmMsgOnTop w;
        QSignalSpy cancel(&w, &frmMsgOnTop::ExitWithCancel);
        w.setCancelVisible(true);
        w.RedrawsAll();
        w.show();
        QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
        child<QPushButton>(&w, "cmdCancel")->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(cancel.size(), 1);
        // Stay-on-top holds while the window is shown and is cleared once Cancel hides it.
        QVERIFY(!(w.windowFlags() & Qt::WindowStaysOnTopHint));
        frmMsgOnTop quiet;
        QSignalSpy none(&quiet, &frmMsgOnTop::ExitWithCancel);
        quiet.show();
        // Closing without Cancel emits no ExitWithCancel.
        quiet.close();
        QCOMPARE(none.size(), 0);
    }

    void helpers() {
        // The third number appears only when the last argument is true.
        QCOMPARE(VersionText(1, 1, 0, false), QString("1.1"));
        QCOMPARE(VersionText(1, 1, 3, true), QString("1.1.3"));
        QWidget w;
        w.resize(200, 100);
        w.show();
        // 0 and 0 percent put the window at the screen's top-left corner.
        PlaceWindowPercent(&w, 0, 0);
        QCOMPARE(w.pos(), w.screen()->geometry().topLeft());
    }

    void lookAtEveryWindow() {
        if (qEnvironmentVariableIsEmpty("KINVORA_GRAB_DIR")) QSKIP("set KINVORA_GRAB_DIR to get the pictures");
        frmMain main(ctx());
        main.show();
        QTest::qWait(800);
        grab(&main, "frmMain");
        // Longest texts the header and the connection strip show.
        child<QLabel>(&main, "lblBoardAddress")->setText(" z");
        child<QLabel>(&main, "lblBoardCategory")->setText(" I/O Controller");
        child<QLabel>(&main, "lblBoardName")->setText(" Feeder of line 2, left axis");
        child<QLabel>(&main, "lblInfoConnection")->setText("COM16 (Close), RS485, a");
        // A long two-line message, so the picture shows the bar filled.
        ctx().msgBar.SetMsgBar("WARNING! Could be switch off or not connected to PC.", "Check and retry.", true, false, 0, 0);
        QTest::qWait(800);
        grab(&main, "frmMainFilled");
        main.Press_ToolbarAction(ToolbarAction::MiniTerminal);
        main.miniTerminal()->txtCMDTx()->setText("X");
        main.miniTerminal()->txtCMDRx()->setText("error n. -3");
        grab(main.miniTerminal(), "frmMiniTerminal");
        frmMsgOnTop progress(&main);
        progress.setMessaggio("Please wait, searching for boards...\r\n");
        progress.setCancelVisible(true);
        progress.setProgressVisible(true);
        progress.setProgressValue(40);
        progress.RedrawsAll();
        progress.show();
        grab(&progress, "frmMsgOnTop");
        // Grabs each dialog while it is up, then rejects it so exec returns.
        const auto show = [](DialogPattern& d, const QString& name) {
            runModal<DialogPattern>(d, [name](DialogPattern* dlg) {
                grab(dlg, name);
                dlg->reject();
            });
        };
        frmConnectionSettings c(&main);
        show(c, "frmConnectionSettings");
        frmMyInputBox i;
        i.setDefaultText("Test bench, two axes");
        show(i, "frmMyInputBox");
        frmOptMaskPort m;
        m.setMaskPort(5);
        show(m, "frmOptMaskPort");
        frmQueryExit q;
        show(q, "frmQueryExit");
        AboutInfo info{"Kinvora", "1.1", kAboutLegalNotice, kAboutCompanyName, "26 January, 2009",
                       "THIS PRODUCT USE: \n VukKinvora   1.1\n 26 Jannuary, 2009", QString()};
        frmAbout about(info);
        // frmAbout gets its own handler and closes by accept.
        onModal<frmAbout>([](frmAbout* a) {
            grab(a, "frmAbout");
            a->accept();
        });
        about.exec();
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_shell_dialogs.moc"
