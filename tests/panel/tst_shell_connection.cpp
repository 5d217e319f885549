// The connection step of "Initialize": the dialog, the port that must open,
// Cancel restoring the earlier port, the connection label and settings.ini.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "ShellTestSupport.h"
#include "config/IniFile.h"
#include "shell/frmConnectionSettings.h"
#include "shell/frmBoardNETList.h"
#include "shell/frmMain.h"
#include "shell/modNetList.h"
#include "shell/modProcess.h"

using namespace shelltest;

namespace {

// Tests the "Initialize" connection step against a simulator on COM1, with COM2 pointed at a path
// that cannot open. answerDialogs queues answers to successive connection dialogs: for each one it
// records what the dialog offered in a Seen, then applies a Choice or presses Cancel. initialize
// triggers the toolbar action and runs one ProcessStep that must consume it. Each test starts with
// a fresh RunScope, whose settings file the tests read and write, a closed port set to 1 and a
// shown frmMain. cleanup drops them in reverse order.
struct Choice {
    int port;        // list index + 1
    int mode;        // 0 RS232, 1 RS485
    QString first;   // first address
    bool ok = true;  // false: Cancel
};

struct Seen {
    int port;
    int mode;
    QString first;
};

// Answers the coming dialogs one after the other, noting what each offered.
void answerDialogs(QList<Choice> choices, QList<Seen>* seen) {
    // The recursion ends here once every choice is used.
    if (choices.isEmpty()) return;
    // mutable lets takeFirst shrink the lambda's own copy of the list.
    onModal<frmConnectionSettings>([choices, seen](frmConnectionSettings* d) mutable {
        auto* port = child<QComboBox>(d, "cmbCOMPort");
        auto* first = child<QComboBox>(d, "cmbFirstAddress");
        auto* rs485 = child<QRadioButton>(d, "optConnectionMode(1)");
        // The offer is recorded before anything is changed, so seen holds the dialog's own
        // defaults.
        seen->append({port->currentIndex() + 1, rs485->isChecked() ? 1 : 0, first->currentText()});
        const Choice c = choices.takeFirst();
        // The handler for the next dialog is registered before this one closes, because a failed
        // open brings the dialog straight back.
        answerDialogs(choices, seen);
        if (!c.ok) {
            child<QPushButton>(d, "cmdCancel")->click();
            return;
        }
        port->setCurrentIndex(c.port - 1);
        child<QRadioButton>(d, QString("optConnectionMode(%1)").arg(c.mode))->setChecked(true);
        // Selects the address by its text; the choices name addresses such as "b" or "c".
        first->setCurrentIndex(first->findText(c.first));
        child<QPushButton>(d, "cmdOK")->click();
    });
}

}  // namespace

class TestConnection : public QObject {
    Q_OBJECT
    std::unique_ptr<kinvora::sim::Server> sim;
    std::unique_ptr<RunScope> run;
    std::unique_ptr<frmMain> main;

    QString connectionLabel() { return child<QLabel>(main.get(), "lblInfoConnection")->text(); }

    // Posts "Initialize" and runs the step that serves it.
    void initialize() {
        main->toolbarButton(ToolbarAction::Initialize)->trigger();
        ProcessStep(ctx(), main.get());
        // A zero here shows the step consumed the queued action.
        QCOMPARE(ctx().PendingAction, int16_t(0));
    }

private slots:
    void initTestCase() {
        // Any choice of port 2 therefore fails to open, which drives the retry and cancel paths.
        sim = startSimOnCom1();
        ::setenv("KINVORA_COM2", "/nonexistent/kinvora-port", 1);
    }
    void init() {
        run = std::make_unique<RunScope>();
        // Closes a port a previous test left open, then sets port 1 before frmMain is built.
        if (ctx().LibObject().COMPortOpen()) ctx().LibObject().setCOMPortOpen(false);
        ctx().LibObject().setCOMPort(1);
        main = std::make_unique<frmMain>(ctx());
        main->show();
    }
    void cleanup() {
        // The window goes first, then the port is closed, then the run scope is dropped.
        main.reset();
        if (ctx().LibObject().COMPortOpen()) ctx().LibObject().setCOMPortOpen(false);
        run.reset();
    }
    void cleanupTestCase() { sim.reset(); }

    void failedPortBringsTheDialogBack() {
        QList<Seen> seen;
        // Port 2 fails and the dialog returns; port 1 with first address "b" then succeeds.
        answerDialogs({{2, 0, "a"}, {1, 0, "b"}}, &seen);
        initialize();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].port, 1);               // first run: port 1, RS232, "a"
        QCOMPARE(seen[0].mode, 0);
        QCOMPARE(seen[0].first, QString("a"));
        QCOMPARE(seen[1].port, 2);               // back with the choice that failed
        QVERIFY(ctx().LibObject().COMPortOpen());
        QCOMPARE(connectionLabel(), QString("COM1 (Open), RS232, b"));
        QCOMPARE(ctx().msgBar.MsgLine1, QString("Error opening communication port."));
        QCOMPARE(ctx().msgBar.MsgLine2, QString("Please, close all applications and retry."));
        QVERIFY(ctx().msgBar.MsgTimed);
        QCOMPARE(ctx().msgBar.MsgDurationMs, 5000.0f);
        // settings.ini stores 1, the port that opened, not the 2 that failed.
        QCOMPARE(ReadIniValue(run->settings(), "Serial", "COMPort", ""), QString("1"));
        // The chain answered from "b" on: its boards are listed and the list is shown.
        QCOMPARE(main->netList().count(), 4);
        QCOMPARE(main->netList().items().front().key, QString("b"));
        QVERIFY(main->netListWindow()->isVisible());
        QVERIFY(main->isEnabled());
    }

    void cancelRestoresTheEarlierPort() {
        QList<Seen> seen;
        answerDialogs({{1, 0, "b"}}, &seen);
        initialize();
        QCOMPARE(connectionLabel(), QString("COM1 (Open), RS232, b"));
        std::string answer;
        // Status 0 from a command to A shows the chain answers on the open port.
        QCOMPARE(ctx().LibObject().SendCMDEx("A", "X", "", answer), 0);

        seen.clear();
        // Second run: port 2 in RS485 with "c" fails, then Cancel. Port 1 must come back open.
        answerDialogs({{2, 1, "c"}, {0, 0, "", false}}, &seen);
        QVERIFY(main->Processo_di_Inizializzazione());  // cancelled
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].first, QString("b"));          // the address confirmed last, not "a"
        QCOMPARE(seen[1].port, 2);
        QCOMPARE(seen[1].mode, 1);
        QCOMPARE(seen[1].first, QString("c"));
        QCOMPARE(ctx().LibObject().COMPort(), int16_t(1));
        QVERIFY(ctx().LibObject().COMPortOpen());
        QCOMPARE(ctx().LibObject().SendCMDEx("A", "X", "", answer), 0);
        // The label takes the mode and address of the cancelled attempt, while the port stays
        // COM1.
        QCOMPARE(connectionLabel(), QString("COM1 (Open), RS485, c"));
        QCOMPARE(ReadIniValue(run->settings(), "Serial", "COMPort", ""), QString("1"));
    }

    void storedPortOffered_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("offered");
        // Of these rows only 3 lies in 1..16. A missing value, 17, "x" and 0 all offer port 1.
        QTest::newRow("no file") << QString() << 1;
        QTest::newRow("3") << "3" << 3;
        QTest::newRow("17") << "17" << 1;
        QTest::newRow("x") << "x" << 1;
        QTest::newRow("0") << "0" << 1;
    }
    void storedPortOffered() {
        QFETCH(QString, stored);
        QFETCH(int, offered);
        // A null row writes nothing, leaving settings.ini without the key.
        if (!stored.isNull()) WriteIniValue(run->settings(), "Serial", "COMPort", stored);
        QList<Seen> seen;
        answerDialogs({{0, 0, "", false}}, &seen);
        initialize();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].port, offered);
        // Cancel on the first dialog of the run: the port stays closed.
        QVERIFY(!ctx().LibObject().COMPortOpen());
        QCOMPARE(connectionLabel(), QString("COM%1 (Close), RS232").arg(offered));
        QCOMPARE(ReadIniValue(run->settings(), "Serial", "COMPort", ""), QString::number(offered));
        QVERIFY(!main->netListWindow()->isVisible());
    }

    // The quick scan's box: offered as settings.ini stores it, open to
    // change with RS485 only, and stored again on OK.
    void quickScanOfferedAsStoredAndStoredAgain() {
        // One pass per stored value, so the box is checked turning both on and off.
        for (const bool stored : {true, false}) {
            WriteIniValue(run->settings(), "Serial", "QuickScan", stored ? "1" : "0");
            // The starting values are the opposite of the expected ones, so a handler that never
            // ran fails the checks.
            bool offered = !stored, enabledForTheChain = true, enabledForRS485 = false;
            onModal<frmConnectionSettings>([&](frmConnectionSettings* d) {
                auto* quick = child<QCheckBox>(d, "chkQuickScan");
                offered = quick->isChecked();
                child<QRadioButton>(d, "optConnectionMode(0)")->setChecked(true);
                enabledForTheChain = quick->isEnabled();
                child<QRadioButton>(d, "optConnectionMode(1)")->setChecked(true);
                enabledForRS485 = quick->isEnabled();
                quick->setChecked(!stored);
                child<QPushButton>(d, "cmdOK")->click();
            });
            ConnectionSetup setup(ctx());  // a new run reads settings.ini anew
            // A false return here follows an OK, not a cancel.
            QVERIFY(!setup.SetConnectionSettings(*main));
            QCOMPARE(offered, stored);
            QVERIFY(!enabledForTheChain);
            QVERIFY(enabledForRS485);
            QCOMPARE(ctx().bQuickScan, !stored);
            QCOMPARE(ReadIniValue(run->settings(), "Serial", "QuickScan", ""), QString(stored ? "0" : "1"));
        }
    }
};

QTEST_MAIN(TestConnection)
#include "tst_shell_connection.moc"
