// Start-up pieces and the main loop's step: the command line, the dispatch of
// the pending-action word, and the mini terminal's request against the simulator.
#include <QLineEdit>
#include <QtTest>

#include <poll.h>

#include <thread>
#include <unistd.h>

#include "ShellTestSupport.h"
#include "SubMain.h"
#include "shell/frmMiniTerminal.h"
#include "shell/Settings.h"
#include "shell/modProcess.h"

using namespace shelltest;

// The main window as the step sees it: here only the mini terminal.
struct TerminalHost : ProcessHost {
    // Set in initTestCase and dereferenced by both terminal overrides, so ProcessStep must not run
    // on this host before then.
    frmMiniTerminal* terminal = nullptr;
    // Empty: a step that asks for an Initialize does nothing here, so these tests see only the
    // mini terminal and the board hooks.
    void initializeAndShowNetList() override {}
    QString miniTerminalCommand() const override { return terminal->txtCMDTx()->text(); }
    void showMiniTerminalAnswer(const QString& text) override { terminal->txtCMDRx()->setText(text); }
};

// One simulator, run scope and mini terminal serve the whole test case; init resets the run state
// and hooks before each test, so tests do not depend on their order.
class TestProcess : public QObject {
    Q_OBJECT
    std::unique_ptr<RunScope> run;
    std::unique_ptr<kinvora::sim::Server> sim;
    std::unique_ptr<frmMiniTerminal> terminal;
    TerminalHost host;
    // The names of the board hooks in the order the step called them, filled by recordHooks.
    QStringList calls;

    // Every board hook is replaced by a recorder, so a test can check both which board's action
    // ran and that the poll came after it; calls is cleared first, because init calls this once
    // per test.
    void recordHooks() {
        calls.clear();
        ctx().boardHooks.SwitchSelectedBoard = [this] { calls << "switch"; };
        ctx().boardHooks.ExecKROAction = [this](int16_t c) { calls << QString("KRO %1").arg(c); };
        ctx().boardHooks.ExecVAKTAction = [this](int16_t c) { calls << QString("VAKT %1").arg(c); };
        ctx().boardHooks.ExecRUNAAction = [this](int16_t c) { calls << QString("RUNA %1").arg(c); };
        ctx().boardHooks.ExecDOMAAction = [this](int16_t c) { calls << QString("DOMA %1").arg(c); };
        ctx().boardHooks.PollKRO = [this] { calls << "poll KRO"; };
        ctx().boardHooks.PollVAKT = [this] { calls << "poll VAKT"; };
        ctx().boardHooks.PollRUNA = [this] { calls << "poll RUNA"; };
        ctx().boardHooks.PollDOMA = [this] { calls << "poll DOMA"; };
    }

    // The answer box is set to "stale" first so a test can tell whether the step wrote or cleared
    // it; the final check proves the step consumed the send request rather than leaving it
    // pending.
    void send(const QString& typed) {
        terminal->txtCMDTx()->setText(typed);
        terminal->txtCMDRx()->setText("stale");
        ctx().PendingAction = kActionMiniTerminalSend;
        ProcessStep(ctx(), &host);
        QCOMPARE(ctx().PendingAction, int16_t(0));
    }

private slots:
    // The simulator is started before the run scope; the terminal is built on the run's
    // PendingAction word, the same word the step dispatches on.
    void initTestCase() {
        sim = startSimOnCom1();
        run = std::make_unique<RunScope>();
        terminal = std::make_unique<frmMiniTerminal>(ctx().PendingAction);
        host.terminal = terminal.get();
    }
    // Port 1 is reopened only if an earlier test closed it; the final wire call with 0 drops
    // whatever the simulator has already received, so one test's frames do not show up in the
    // next.
    void init() {
        ctx().ResetRunState();
        recordHooks();
        ctx().LibObject().setCOMPort(1);
        if (!ctx().LibObject().COMPortOpen()) ctx().LibObject().setCOMPortOpen(true);
        wire(*sim, 0);
    }
    // The hooks go back to their defaults before the terminal is destroyed; LibObjectIfMade closes
    // the port only if the library was ever created, and does not create it just to close it.
    void cleanupTestCase() {
        ctx().boardHooks = BoardHooks{};
        terminal.reset();
        if (kinvora::Kinvora* lib = ctx().LibObjectIfMade(); lib && lib->COMPortOpen()) lib->setCOMPortOpen(false);
        run.reset();
        sim.reset();
    }

    // Each row is traced as text before the first slash giving its first character as letter and
    // the rest as value ("ab" gives a=b), a value kept up to the next slash with blanks ("2 "),
    // and a letter outside 16 bits kept whole rather than split into two halves.
    void commandLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");  // letter=value, in order
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("q2") << "/q2" << QStringList{"q=2"};
        QTest::newRow("double slash") << "//q1" << QStringList{"q=1"};
        QTest::newRow("text before the first slash") << "ab/q0" << QStringList{"a=b", "q=0"};
        QTest::newRow("value keeps its blanks") << "/q2 /x" << QStringList{"q=2 ", "x="};
        QTest::newRow("letters are case-sensitive") << "/q1/Q2" << QStringList{"q=1", "Q=2"};
        QTest::newRow("a letter twice keeps the last") << "/q1/q2" << QStringList{"q=2"};
        QTest::newRow("a letter outside 16 bits") << QString::fromUtf8("/\xf0\x9d\x84\x9e" "5") << QStringList{QString::fromUtf8("\xf0\x9d\x84\x9e" "=5")};
    }
    // The leftover "z" entry checks that parsing replaces what the dictionary held: the "empty"
    // row expects no entries at all.
    void commandLine() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        ctx().dicCmdLine.Add("z", "left over");
        ParseCommandLine(ctx(), text);
        QStringList got;
        for (std::size_t i = 0; i < ctx().dicCmdLine.Count(); ++i)
            got << QString::fromStdString(ctx().dicCmdLine.KeyAt(i) + "=" + ctx().dicCmdLine.ValueAt(i));
        QCOMPARE(got, expected);
    }

    // The action code alone picks the board's handler (11 KRO, 69 VAKT, 149 RUNA, 150 DOMA; 200
    // and -4 dropped), and the mode picks only the poll: the last row, code 5 with mode 0, still
    // runs KRO 5 but polls nothing.
    void boardActions_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("0 is nothing pending") << 0 << 1 << QStringList{"poll KRO"};
        QTest::newRow("KRO range") << 11 << 1 << QStringList{"KRO 11", "poll KRO"};
        QTest::newRow("VAKT range") << 69 << 2 << QStringList{"VAKT 69", "poll VAKT"};
        QTest::newRow("RUNA range") << 149 << 3 << QStringList{"RUNA 149", "poll RUNA"};
        QTest::newRow("DOMA range") << 150 << 4 << QStringList{"DOMA 150", "poll DOMA"};
        QTest::newRow("200 discarded") << 200 << 1 << QStringList{"poll KRO"};
        QTest::newRow("-4 discarded") << -4 << 1 << QStringList{"poll KRO"};
        QTest::newRow("unknown board polls nothing") << 5 << 0 << QStringList{"KRO 5"};
    }
    // Net and board are both ready so the step dispatches; the expected list fixes the order
    // action first, then poll, and the code is cleared whatever its value.
    void boardActions() {
        QFETCH(int, code);
        QFETCH(int, mode);
        QFETCH(QStringList, expected);
        ctx().bNetReady = ctx().bBoardReady = true;
        ctx().SelectedBoard = {mode, "A"};
        ctx().PendingAction = static_cast<int16_t>(code);
        ProcessStep(ctx(), &host);
        QCOMPARE(calls, expected);
        QCOMPARE(ctx().PendingAction, int16_t(0));
    }

    // Each row leaves exactly one of the two readiness flags unset.
    void boardRequestsDroppedUntilReady_data() {
        QTest::addColumn<bool>("netReady");
        QTest::addColumn<bool>("boardReady");
        QTest::newRow("no net") << false << true;
        QTest::newRow("board not ready") << true << false;
    }
    // A board action that arrives before the net and board are ready is cleared, not kept for
    // later: nothing is called and no work remains.
    void boardRequestsDroppedUntilReady() {
        QFETCH(bool, netReady);
        QFETCH(bool, boardReady);
        ctx().bNetReady = netReady;
        ctx().bBoardReady = boardReady;
        ctx().SelectedBoard = {1, "A"};
        ctx().PendingAction = 11;
        ProcessStep(ctx(), &host);
        QVERIFY(calls.isEmpty());
        QCOMPARE(ctx().PendingAction, int16_t(0));
        QVERIFY(!StepHasWork(ctx()));
    }

    // With a board change pending, the step switches boards and polls the new board (mode 2, VAKT)
    // but does not run action 60, which was meant for the board being left.
    void boardSwitchDropsTheRequest() {
        ctx().bNetReady = ctx().bBoardChange = true;
        ctx().bBoardReady = false;
        ctx().SelectedBoard = {2, "B"};
        ctx().PendingAction = 60;
        QVERIFY(StepHasWork(ctx()));
        ProcessStep(ctx(), &host);
        QCOMPARE(calls, (QStringList{"switch", "poll VAKT"}));
        QVERIFY(ctx().bBoardReady);
        QVERIFY(!ctx().bBoardChange);
    }

    // A fresh run has no work; a pending stop-all is work, and so is a ready net with a selected
    // board even with nothing pending, because that board is polled.
    void idleLoopHasNoWork() {
        QVERIFY(!StepHasWork(ctx()));
        ctx().PendingAction = kActionStopAll;
        QVERIFY(StepHasWork(ctx()));
        ctx().PendingAction = 0;
        ctx().bNetReady = ctx().bBoardReady = true;
        ctx().SelectedBoard = {3, "C"};
        QVERIFY(StepHasWork(ctx()));
    }

    // The stop-all frame goes out although ResetRunState left no ready net, and the old answer in
    // the terminal is cleared.
    void stopAllReachesEveryBoardWithoutANet() {
        terminal->txtCMDRx()->setText("old answer");
        ctx().PendingAction = kActionStopAll;
        ProcessStep(ctx(), &host);
        QCOMPARE(wire(*sim, 3), std::string("\x1b \n"));
        QVERIFY(terminal->txtCMDRx()->text().isEmpty());
        QCOMPARE(ctx().PendingAction, int16_t(0));
    }

    // The frame is the board address, the command letter, a blank, the parameter and LF: "V19"
    // with board " A " gives "AV 19\n", and "V 19 " is trimmed to the same.
    void miniTerminal_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("command only") << "X" << QByteArray("AX \n");
        QTest::newRow("command letter repeated") << "AXA" << QByteArray("AA X\n");
        QTest::newRow("command and parameter") << "V19" << QByteArray("AV 19\n");
        QTest::newRow("blanks trimmed") << "V 19 " << QByteArray("AV 19\n");
    }
    // The address " A " carries blanks to show they are trimmed; the body between the address and
    // LF is split back into command (its first character) and parameter (after the blank), so "AV
    // 19\n" gives "V" and "19".
    void miniTerminal() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, frame);
        ctx().SelectedBoard = {1, " A "};
        send(typed);
        QCOMPARE(QByteArray::fromStdString(wire(*sim, frame.size())), frame);
        // The same exchange straight through the library gives the same answer.
        std::string expected;
        const QByteArray body = frame.mid(1, frame.size() - 2);
        QCOMPARE(ctx().LibObject().SendCMDEx("A", body.left(1).toStdString(), body.mid(2).toStdString(), expected), 0);
        wire(*sim, 0);
        QCOMPARE(terminal->txtCMDRx()->text(), QString::fromStdString(expected));
    }

    // The answer box must change from "stale" to empty; the 100 ms wait gives a stray frame time
    // to reach the simulator before the wire is checked.
    void emptyCommandSendsNothing() {
        send(QString());
        QVERIFY(terminal->txtCMDRx()->text().isEmpty());
        QTest::qWait(100);
        QCOMPARE(wire(*sim, 0), std::string());
    }

    // Only the first three bytes are compared, because the frame starts with the command letter
    // where the address would be.
    void noBoardSelectedSendsWithoutAddress() {
        ctx().SelectedBoard = {};
        terminal->txtCMDTx()->setText("Z");
        ctx().PendingAction = kActionMiniTerminalSend;
        ProcessStep(ctx(), &host);
        QCOMPARE(wire(*sim, 3).substr(0, 3), std::string("Z \n"));
        // The chain hands the unaddressed frame back: a bare echo, no answer.
        QCOMPARE(terminal->txtCMDRx()->text(), QString());
    }

    // The library's waits: they end when the port has data, when an event
    // has been handled, or at the deadline, and not before one of these: a
    // wait that returned at once would be called over and over by its loop.
    void eventPumpWakesOnDataEventsAndDeadline() {
        // Spurious early returns are allowed, a few of them.
        constexpr int kFewWaits = 50;
        QtEventPump pump;
        // A pipe becomes readable without any Qt event, so only watching the descriptor can end
        // the wait.
        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        // Written by another thread: no event of ours marks its arrival.
        std::thread writer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            [[maybe_unused]] auto n = ::write(fds[1], "x", 1);
        });
        QElapsedTimer t;
        t.start();
        int waits = 0;
        // The zero-timeout poll checks for the data without blocking; a wait that returned at once
        // instead of blocking would drive the count past kFewWaits.
        while (t.elapsed() < 5000) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 0) == 1) break;
            pump.waitUntil(fds[0], kinvora::Clock::now() + std::chrono::seconds(5));
            ++waits;
        }
        writer.join();
        // The deadline passed to each wait was 5 s, so ending within 2 s means the data ended it.
        QVERIFY2(t.elapsed() < 2000, "woke on data");
        QVERIFY2(waits >= 1 && waits < kFewWaits, qPrintable(QString("%1 waits for the data").arg(waits)));
        ::close(fds[0]);
        ::close(fds[1]);

        bool fired = false;
        QTimer::singleShot(50, [&] { fired = true; });
        t.restart();
        waits = 0;
        // Descriptor -1 gives no port to watch: only the single-shot timer's event can end these
        // waits before their deadline.
        while (!fired && t.elapsed() < 5000) {
            pump.waitUntil(-1, kinvora::Clock::now() + std::chrono::seconds(5));
            ++waits;
        }
        QVERIFY(fired);
        QVERIFY2(t.elapsed() < 2000, "woke on an event");
        QVERIFY2(waits < kFewWaits, qPrintable(QString("%1 waits for the event").arg(waits)));

        // Up to the deadline, however often the wait is asked again.
        t.restart();
        waits = 0;
        // The same 150 ms deadline is passed on every pass, so a wait that returns early is simply
        // called again until the deadline.
        const auto deadline = kinvora::Clock::now() + std::chrono::milliseconds(150);
        while (kinvora::Clock::now() < deadline) {
            pump.waitUntil(-1, deadline);
            ++waits;
        }
        QVERIFY(t.elapsed() < 2000);
        QVERIFY2(waits < kFewWaits, qPrintable(QString("%1 waits for the deadline").arg(waits)));

        // A deadline already past returns at once; a timer wakes a wait that
        // would not, so the fault shows as a long wait rather than a hang.
        bool woken = false;
        // If the past-deadline wait blocked, this 3 s timer would end it, and the test would fail
        // on elapsed time rather than hang.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] { woken = true; });
        guard.start(3000);
        t.restart();
        pump.waitUntil(-1, kinvora::Clock::now() - std::chrono::seconds(1));  // past: returns at once
        QVERIFY2(t.elapsed() < 1000, "a past deadline returned at once");
        QVERIFY(!woken);
    }

    // The idle loop sleeps, yet serves a request posted by a window handler.
    void mainLoopServesRequestsPostedWhileIdle() {
        terminal->txtCMDRx()->setText("old answer");
        // Both requests are set from timer handlers while the loop is idle: stop-all at 100 ms,
        // then exit at 400 ms, which ends RunMainLoop.
        QTimer::singleShot(100, [] { ctx().PendingAction = kActionStopAll; });
        QTimer::singleShot(400, [] { ctx().bExitRequest = true; });
        QElapsedTimer t;
        t.start();
        RunMainLoop(ctx(), &host);
        QVERIFY(t.elapsed() < 3000);
        QCOMPARE(wire(*sim, 3), std::string("\x1b \n"));
        QVERIFY(terminal->txtCMDRx()->text().isEmpty());
    }

    void settingsBesideTheProgramWhenWritable() {
        // An empty path resets the choice to the default; the run's own file is set back
        // afterwards so later tests keep writing inside the run scope.
        SetSettingsFile(QString());
        const QString path = SettingsFile();
        QCOMPARE(path, QDir(QCoreApplication::applicationDirPath()).filePath("settings.ini"));
        SetSettingsFile(run->settings());
    }

    // An installed panel (under /usr) keeps its settings in the user's config
    // folder and opens its file dialogs in the user's folders; a copied folder
    // or a build tree keeps both beside the program.
    void installedPanelUsesTheUsersFolders() {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        // Both installed prefixes map to a Kinvora folder under XDG_CONFIG_HOME, and the first
        // file folder must be an existing folder that is not a system one.
        for (const QString& installed : {QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin")}) {
            QCOMPARE(SettingsFolderFor(installed), QDir(config.path()).filePath("Kinvora"));
            const QString first = FirstFileFolderFor(installed);
            QVERIFY2(!IsSystemFolder(first) && QFileInfo(first).isDir(), qPrintable(first));
        }
        QTemporaryDir copied;
        QCOMPARE(SettingsFolderFor(copied.path()), copied.path());
        QCOMPARE(FirstFileFolderFor(copied.path()), copied.path());
        // Shows that a system folder is matched by whole path components: "/usrlocal" is not
        // "/usr".
        QVERIFY(!IsSystemFolder("/usrlocal/bin"));
        qunsetenv("XDG_CONFIG_HOME");
    }

    // A LF typed (or pasted) into the command would end the frame and send
    // the rest as a command of its own: refused, and the reason shown.
    void controlCharacterIsRefusedWithItsReason() {
        ctx().SelectedBoard = {1, "A"};
        // The LF splits the text into "V1" and "AO 777"; neither part may reach the wire, and the
        // error shown is kErrorBase + 3.
        send("V1\nAO 777");
        QCOMPARE(terminal->txtCMDRx()->text(), QString("error n. %1").arg(kinvora::kErrorBase + 3));
        QVERIFY2(ctx().msgBar.MsgLine1.contains("LF"), qPrintable(ctx().msgBar.MsgLine1));
        QTest::qWait(100);
        QCOMPARE(wire(*sim, 0), std::string());
    }

    void closedPortShowsErrorMinusOne() {
        // With the port closed, a send shows -1 in the answer box instead of an answer.
        ctx().LibObject().setCOMPortOpen(false);
        ctx().SelectedBoard = {1, "A"};
        send("X");
        QCOMPARE(terminal->txtCMDRx()->text(), QString("error n. -1"));
    }
};

QTEST_MAIN(TestProcess)
#include "tst_shell_process.moc"
