// The main window: its texts, the message bar's timing, the keys, the stored
// positions, minimizing and the exit sequence with the q switch.
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTabBar>
#include <QtTest>

#include "ShellTestSupport.h"
#include "common/frmAbout.h"
#include "config/IniFile.h"
#include "SubMain.h"
#include "shell/frmBoardNETList.h"
#include "shell/frmMain.h"
#include "shell/frmMiniTerminal.h"
#include "shell/frmQueryExit.h"
#include "PanelRun.h"
#include "shell/frmMsgOnTop.h"
#include "pages/BoardPages.h"

using namespace shelltest;

// Each test builds a fresh frmMain through start(). The simulator on COM1 lives for the whole
// case, while a RunScope and an end-process counter are renewed per test. cleanup destroys the
// window first, then closes the port if a library object was made, and drops the run scope last.
class TestMainWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<kinvora::sim::Server> sim;
    // Renewed in init; its settings() file is where the window and the mini terminal read and
    // write their stored positions.
    std::unique_ptr<RunScope> run;
    std::unique_ptr<frmMain> main;
    // Counts calls of the hook installed with setEndProcess, so the exit tests can check the
    // process would have ended exactly once without ending the test run.
    int endCalls = 0;

    // Waiting for exposure matters: focus, geometry and the frame size are only real once the
    // window is on screen, and several tests read them right after start().
    void start() {
        main = std::make_unique<frmMain>(ctx());
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    }
    // A key goes where a real one would: to the focused control when it belongs to the main
    // window, otherwise to the window itself.
    QWidget* keyTarget() {
        QWidget* f = QApplication::focusWidget();
        return f && f->window() == main.get() ? f : main.get();
    }
    // sendEvent delivers synchronously, so PendingAction can be checked right after the call; the
    // repeat flag lets a test fake auto-repeat while a key is held.
    void key(QEvent::Type type, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false) {
        QKeyEvent e(type, k, mods, QString(), repeat);
        QApplication::sendEvent(keyTarget(), &e);
    }
    QLabel* label(const char* name) { return child<QLabel>(main.get(), name); }
    QWidget* bar() { return child<QWidget>(main.get(), "picMsgBar"); }
    // startsWith is used because the label holds both message lines joined by a newline.
    bool barShows(const QString& text) { return bar()->isVisible() && label("lblMsgBar")->text().startsWith(text); }

private slots:
    void initTestCase() { sim = startSimOnCom1(); }
    void init() {
        run = std::make_unique<RunScope>();
        endCalls = 0;
        // Replaces the real process exit with a counter, so exit paths can run inside the test.
        frmMain::setEndProcess([this] { ++endCalls; });
        // ctx() is shared by all tests, so this flag is cleared before each one.
        ctx().bMovPress = false;
    }
    void cleanup() {
        main.reset();
        // LibObjectIfMade avoids creating the library object just to close it; tests such as
        // exitSequence leave COM1 open.
        if (kinvora::Kinvora* lib = ctx().LibObjectIfMade(); lib && lib->COMPortOpen()) lib->setCOMPortOpen(false);
        run.reset();
    }
    void cleanupTestCase() { sim.reset(); }

    void loadShowsTitleHeaderAndFirstPage() {
        start();
        QCOMPARE(main->windowTitle(), QString("Kinvora 1.1"));
        QCOMPARE(label("lblBoardSelectTitle")->text(),
                 QString(" Address:        Category:                                 Name:"));
        for (const char* name : {"lblBoardAddress", "lblBoardCategory", "lblBoardName"})
            QVERIFY(label(name)->text().isEmpty());
        auto* tabs = child<QTabWidget>(main.get(), "SSTab1");
        QCOMPARE(tabs->count(), 8);
        QCOMPARE(tabs->currentIndex(), 0);
        for (int i = 0; i < 8; ++i) QCOMPARE(tabs->isTabVisible(i), i == 0);
        QCOMPARE(main->toolbarButton(ToolbarAction::NetList)->isEnabled(), false);
        for (ToolbarAction a : {ToolbarAction::Initialize, ToolbarAction::StopAll, ToolbarAction::MiniTerminal,
                                 ToolbarAction::About, ToolbarAction::Exit})
            QVERIFY(main->toolbarButton(a)->isEnabled());
        QCOMPARE(main->findChild<QTimer*>("tmrGUI")->interval(), 350);
        // The bar appears asynchronously, so the check is retried for up to 2 s.
        QTRY_VERIFY_WITH_TIMEOUT(barShows("Press Initialize."), 2000);
        // The bar lies at the bottom of the client area, over the pages.
        QWidget* client = main->centralWidget();
        // QRect::bottom() is top + height - 1, so a bar flush with the client area's bottom edge
        // has bottom == height - 1.
        QCOMPARE(bar()->geometry().bottom(), client->height() - 1);
        QVERIFY(bar()->geometry().top() < tabs->geometry().bottom());
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QVERIFY(main->minimumSize() == main->maximumSize());
    }

    void timedMessageComesAndGoes() {
        start();
        // The message is stamped with the current time of day; the test relies only on it
        // appearing within 1.5 s and being hidden again within 3 s.
        ctx().msgBar.SetMsgBar("Error opening communication port.", "Please, close all applications and retry.", true, true,
                  TimeOfDaySeconds(), 800);
        QTRY_VERIFY_WITH_TIMEOUT(barShows("Error opening communication port."), 1500);
        QCOMPARE(label("lblMsgBar")->text(),
                 QString("Error opening communication port.\nPlease, close all applications and retry."));
        QTRY_VERIFY_WITH_TIMEOUT(!bar()->isVisible(), 3000);
        QVERIFY(!ctx().msgBar.MsgActive);
    }

    void untimedMessageDuringATimedOneIsNeverShown() {
        start();
        ctx().msgBar.SetMsgBar("timed", "", true, true, TimeOfDaySeconds(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(barShows("timed"), 1500);
        ctx().msgBar.SetMsgBar("untimed", "", true, false, 0, 0);
        QElapsedTimer t;
        t.start();
        // Polled every 20 ms for 1.2 s: the untimed text must not appear at any poll.
        while (t.elapsed() < 1200) {
            QVERIFY(!barShows("untimed"));
            QTest::qWait(20);
        }
        QVERIFY(!bar()->isVisible());
    }

    void initializeHidesTheBarAndPostsTheRequest() {
        start();
        QTRY_VERIFY_WITH_TIMEOUT(barShows("Press Initialize."), 1500);
        main->toolbarButton(ToolbarAction::Initialize)->trigger();
        // Initialize posts -3, the same code F11 gives in the keys table.
        QCOMPARE(ctx().PendingAction, int16_t(-3));
        QTRY_VERIFY_WITH_TIMEOUT(!bar()->isVisible(), 1500);
    }

    void keys_data() {
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<int>("expected");
        // Each row gives a key and the PendingAction expected after its release, where 0 means
        // nothing was posted. F12 posts nothing because the NET List button starts disabled.
        QTest::newRow("Esc stops all") << int(Qt::Key_Escape) << -1;
        QTest::newRow("F11 initializes") << int(Qt::Key_F11) << -3;
        QTest::newRow("F12 while NET List is disabled") << int(Qt::Key_F12) << 0;
        QTest::newRow("other keys") << int(Qt::Key_A) << 0;
    }
    void keys() {
        QFETCH(int, keyCode);
        QFETCH(int, expected);
        start();
        QWidget* netList = main->netListWindow();
        key(QEvent::KeyPress, keyCode);
        QCOMPARE(ctx().PendingAction, int16_t(0));  // keys act when released
        key(QEvent::KeyRelease, keyCode);
        QCOMPARE(ctx().PendingAction, int16_t(expected));
        // Neither F12 nor any other row may open the NET list window while no net is built.
        QVERIFY(!netList->isVisible());
    }

    void keysReachTheWindowFromAFocusedControl() {
        start();
        // The line edit is parented to page 0 so that a control inside the window holds the focus.
        auto* edit = new QLineEdit(main->page(0));
        edit->show();
        main->activateWindow();
        edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(ctx().PendingAction, int16_t(-1));
        // Once no control has the focus the window itself receives the keys,
        // and still acts on each of them.
        edit->clearFocus();
        // Two rounds, with PendingAction reset in between, show that every press acts, not just
        // the first.
        for (int i = 0; i < 2; ++i) {
            ctx().PendingAction = 0;
            QTest::keyClick(main.get(), Qt::Key_F11);
            QCOMPARE(ctx().PendingAction, int16_t(-3));
        }
    }

    // The operator changes pages only through the NET list: no tab strip above them.
    void pagesWithoutATabStrip() {
        start();
        QVERIFY(!main->pages()->tabBar()->isVisible());
        // Pages are switched in code; the tab bar stays hidden even after page 5 is shown.
        main->showBoardPage(5);
        QVERIFY(main->pages()->widget(5)->isVisible());
        QVERIFY(!main->pages()->tabBar()->isVisible());
    }

    void progressMessageCentredWhenAsked() {
        start();
        for (bool centred : {true, false}) {
            ShellView::Progress p;
            p.message = "\r\nPlease, wait...\r\n";
            p.centred = centred;
            main->showProgress(p);
            auto* label = child<QLabel>(main->progressWindow(), "lblMsg");
            // The label's AlignHCenter bit follows p.centred in both rounds.
            QCOMPARE(bool(label->alignment() & Qt::AlignHCenter), centred);
            main->closeProgress();
        }
    }

    void pageKeysPostOnceWhileHeld() {
        start();
        // The VAKT page gives the keys their codes.
        BoardPages pages(ctx(), *main);
        // Trace: a first PageDown press posts 69. While it is held, a repeated press, a repeated
        // release and a PageUp press post nothing. The real PageDown release posts 64. The PageUp
        // release then posts nothing, and a fresh PageUp press posts 70.
        key(QEvent::KeyPress, Qt::Key_PageDown);
        QCOMPARE(ctx().PendingAction, int16_t(69));
        ctx().PendingAction = 0;
        key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, true);   // repeat
        key(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier, true);
        key(QEvent::KeyPress, Qt::Key_PageUp);                           // other key while held
        QCOMPARE(ctx().PendingAction, int16_t(0));
        key(QEvent::KeyRelease, Qt::Key_PageDown);
        QCOMPARE(ctx().PendingAction, int16_t(64));
        ctx().PendingAction = 0;
        key(QEvent::KeyRelease, Qt::Key_PageUp);
        QCOMPARE(ctx().PendingAction, int16_t(0));
        key(QEvent::KeyPress, Qt::Key_PageUp);
        QCOMPARE(ctx().PendingAction, int16_t(70));
    }

    void f5ShowsTheMiniTerminalAndClosingOnlyHidesIt() {
        start();
        // F5 acts on release, like the keys table.
        key(QEvent::KeyRelease, Qt::Key_F5);
        frmMiniTerminal* t = main->miniTerminal();
        QVERIFY(t->isVisible());
        QCOMPARE(t->windowTitle(), QString(" Mini Terminal"));
        t->txtCMDTx()->setText("AXA");
        t->move(40, 60);
        // close() returns false: the terminal is only hidden, and the object and its typed text
        // survive.
        QVERIFY(!t->close());  // refused
        QVERIFY(!t->isVisible());
        // Positions are stored as pixels times 15; for example, x = 40 is stored as "600".
        QCOMPARE(ReadIniValue(run->settings(), "MiniTerminal", "Left", "?"), QString::number(t->pos().x() * 15));
        QCOMPARE(ReadIniValue(run->settings(), "MiniTerminal", "Top", "?"), QString::number(t->pos().y() * 15));
        // The toolbar shows the same hidden instance again, so "AXA" is still there.
        main->Press_ToolbarAction(ToolbarAction::MiniTerminal);
        QVERIFY(t->isVisible());
        QCOMPARE(t->txtCMDTx()->text(), QString("AXA"));
    }

    void miniTerminalKeysAndSendButton() {
        start();
        frmMiniTerminal* t = main->miniTerminal();
        main->Press_ToolbarAction(ToolbarAction::MiniTerminal);
        t->activateWindow();
        t->txtCMDTx()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(t->txtCMDTx()));
        // In the command field, Return posts -2 and Esc posts -1; the Send button below also posts
        // -2.
        QTest::keyClick(t->txtCMDTx(), Qt::Key_Return);
        QCOMPARE(ctx().PendingAction, int16_t(-2));
        QTest::keyClick(t->txtCMDTx(), Qt::Key_Escape);
        QCOMPARE(ctx().PendingAction, int16_t(-1));
        ctx().PendingAction = 0;
        QTest::mouseClick(child<QPushButton>(t, "cmdSend"), Qt::LeftButton);
        QCOMPARE(ctx().PendingAction, int16_t(-2));
        QCOMPARE(child<QPushButton>(t, "cmdSend")->toolTip(), QString(" Send command to board [F5] "));
    }

    void aboutNamesTheLibrary() {
        start();
        QString library, version;
        // The handler is set up before F1 because the about box is modal: key() returns only after
        // the handler's Escape closes it.
        onModal<frmAbout>([&](frmAbout* about) {
            library = child<QLabel>(about, "lblLibrary")->text();
            version = child<QLabel>(about, "lblVersion")->text();
            QTest::keyClick(about, Qt::Key_A);  // other keys do nothing
            QVERIFY(about->isVisible());
            QTest::keyClick(about, Qt::Key_Escape);
        });
        key(QEvent::KeyRelease, Qt::Key_F1);
        QCOMPARE(version, QString("1.1"));
        // The library label is compared character for character, spelling included.
        QCOMPARE(library, QString("THIS PRODUCT USE: \n VukKinvora   1.1\n 26 Jannuary, 2009"));
    }

    void libraryAboutIsRegistered() {
        // After registration, the library's About() shows a frmAbout naming the library as
        // product, with the library label hidden.
        RegisterLibraryAbout(ctx().LibObject());
        QString product, library;
        bool libraryShown = true;
        onModal<frmAbout>([&](frmAbout* about) {
            product = child<QLabel>(about, "lblProductName")->text();
            libraryShown = !child<QLabel>(about, "lblLibrary")->isHidden();
            child<QPushButton>(about, "cmdOK")->click();
        });
        ctx().LibObject().About();
        QCOMPARE(product, QString("VukKinvora"));
        QVERIFY(!libraryShown);
        // The handler is removed so that later tests see no registered about box.
        kinvora::setAboutHandler({});
    }

    void storedPosition_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        QTest::addColumn<bool>("applied");
        // Stored values are divided by 15: 1500 and 3000 give (100, 200). Every other row,
        // including an x far off every screen, falls back to a centred window.
        QTest::newRow("both numbers") << "1500" << "3000" << true;
        QTest::newRow("not set") << "?" << "?" << false;
        QTest::newRow("one empty") << "" << "3000" << false;
        QTest::newRow("not a number") << "x" << "3000" << false;
        QTest::newRow("off every screen") << "9999999" << "3000" << false;
    }
    void storedPosition() {
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(bool, applied);
        WriteIniValue(run->settings(), "Main", "Left", left);
        WriteIniValue(run->settings(), "Main", "Top", top);
        start();
        if (applied) {
            QCOMPARE(main->pos(), QPoint(100, 200));
        } else {
            // Centred (within the window frame, which is only known once shown).
            const QRect screen = main->screen()->geometry();
            const QSize own = main->frameGeometry().size();
            const QPoint centred(screen.left() + (screen.width() - own.width()) / 2,
                                 screen.top() + (screen.height() - own.height()) / 2);
            // A 10-pixel Manhattan tolerance allows for the window manager's placement.
            QVERIFY2((main->pos() - centred).manhattanLength() <= 10, qPrintable(QString("at %1,%2").arg(main->pos().x()).arg(main->pos().y())));
        }
    }

    void minimizeClosesTheToolWindowsOnlyWithANet() {
        start();
        main->Press_ToolbarAction(ToolbarAction::MiniTerminal);
        main->showMinimized();
        // The short waits let the window-state changes be handled before visibility is checked.
        QTest::qWait(50);
        QVERIFY(main->miniTerminal()->isVisible());  // no net yet
        main->showNormal();
        QTest::qWait(50);
        // With a net ready, minimizing hides the tool windows, and restoring shows them again.
        ctx().bNetReady = true;
        main->showMinimized();
        QTRY_VERIFY(!main->miniTerminal()->isVisible());
        main->showNormal();
        QTRY_VERIFY(main->miniTerminal()->isVisible());
    }

    void exitSequence_data() {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<int>("dialogChoice");  // -1 no dialog expected; 0/1 choose; 9 cancel
        QTest::addColumn<bool>("ends");
        QTest::addColumn<int>("sysAction");
        // Rows without a dialog: no /q switch or a non-numeric one leaves SysAction at -1, /q0 and
        // /q1 keep their numbers, and /q7 gives 0. /q2 opens the query dialog, whose chosen option
        // becomes SysAction, and cancelling it keeps the program running.
        QTest::newRow("no switch") << "" << -1 << true << -1;
        QTest::newRow("q0") << "/q0" << -1 << true << 0;
        QTest::newRow("q1") << "/q1" << -1 << true << 1;
        QTest::newRow("q7") << "/q7" << -1 << true << 0;
        QTest::newRow("q not a number") << "/qx" << -1 << true << -1;
        QTest::newRow("q2 reboot") << "/q2" << 1 << true << 1;
        QTest::newRow("q2 shutdown") << "/q2" << 0 << true << 0;
        QTest::newRow("q2 cancelled") << "/q2" << 9 << false << -1;
    }
    void exitSequence() {
        QFETCH(QString, commandLine);
        QFETCH(int, dialogChoice);
        QFETCH(bool, ends);
        QFETCH(int, sysAction);
        // The command line is parsed into ctx() before the window exists, so the window sees the
        // switch.
        ParseCommandLine(ctx(), commandLine);
        ctx().LibObject().setCOMPort(1);
        // The port is opened so the test can check that ending closes it and cancelling leaves it
        // open.
        ctx().LibObject().setCOMPortOpen(true);
        start();
        main->miniTerminal()->move(30, 40);
        // These positions give the stored values checked below: 60 and 90 become 900 and 1350, and
        // the terminal's 30 and 40 become 450 and 600.
        main->move(60, 90);
        bool dialogSeen = false;
        if (dialogChoice >= 0) {
            onModal<frmQueryExit>([&](frmQueryExit* d) {
                dialogSeen = true;
                auto* ok = child<QPushButton>(d, "cmdOK");
                // OK stays disabled until an option is picked.
                QVERIFY(!ok->isEnabled());
                if (dialogChoice == 9) {
                    QTest::keyClick(d, Qt::Key_Escape);
                    return;
                }
                child<QPushButton>(d, QString("optSysAction(%1)").arg(dialogChoice))->click();
                QVERIFY(ok->isEnabled());
                ok->click();
            });
        }
        const bool closed = main->close();  // the close box asks nothing
        QCOMPARE(dialogSeen, dialogChoice >= 0);
        QCOMPARE(closed, ends);
        // Ending calls the hook once, sets bExitRequest, closes the port and saves both positions;
        // cancelling does none of these.
        QCOMPARE(endCalls, ends ? 1 : 0);
        QCOMPARE(ctx().bExitRequest, ends);
        QCOMPARE(main->SysAction(), sysAction);
        QCOMPARE(ctx().LibObject().COMPortOpen(), !ends);
        if (ends) {
            QCOMPARE(ReadIniValue(run->settings(), "Main", "Left", ""), QString("900"));
            QCOMPARE(ReadIniValue(run->settings(), "Main", "Top", ""), QString("1350"));
            QCOMPARE(ReadIniValue(run->settings(), "MiniTerminal", "Left", ""), QString("450"));
            QCOMPARE(ReadIniValue(run->settings(), "MiniTerminal", "Top", ""), QString("600"));
        } else {
            QVERIFY(main->isVisible());
        }
    }

    // F3 and the toolbar's Exit both ask a Yes/No question with No as the default. No keeps the
    // window, while Yes ends once and sets bExitRequest.
    void exitButtonAsksFirst() {
        start();
        onModal<QMessageBox>([](QMessageBox* box) {
            QCOMPARE(box->text(), QString("Do you really want exit to Kinvora?"));
            QCOMPARE(box->windowTitle(), QString("Kinvora"));
            QCOMPARE(box->icon(), QMessageBox::Question);
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
            box->button(QMessageBox::No)->click();
        });
        key(QEvent::KeyRelease, Qt::Key_F3);
        QCOMPARE(endCalls, 0);
        QVERIFY(main->isVisible());
        onModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
        main->Press_ToolbarAction(ToolbarAction::Exit);
        QCOMPARE(endCalls, 1);
        QVERIFY(ctx().bExitRequest);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_shell_mainwindow.moc"
