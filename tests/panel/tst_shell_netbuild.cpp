// "Initialize" on simulated nets: the RS232 chain walk and the RS485 scan,
// identification, board models, the NET list and its window, Cancel.
#include <QAbstractItemView>
#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include "NetTestSupport.h"
#include "config/IniFile.h"
#include "models/Boards.h"
#include "shell/frmMsgOnTop.h"
#include "shell/modNetBuild.h"

using namespace shelltest;
using nettest::Panel;

namespace {

QString labelText(QWidget* w, const char* name) { return child<QLabel>(w, name)->text(); }

// Both NET List and Mini Terminal being enabled is the tests' sign that a net was built and left
// ready.
bool netButtonsEnabled(frmMain& m) {
    return m.toolbarButton(ToolbarAction::NetList)->isEnabled() &&
           m.toolbarButton(ToolbarAction::MiniTerminal)->isEnabled();
}

// Clicks the progress window's Cancel once `when` holds (checked every 10 ms).
void cancelWhen(frmMain& main, std::function<bool()> when) {
    // The timer has no parent and deletes itself after its one click. It ticks only while an event
    // loop runs, which happens during initialize(). Until the progress window exists and `when`
    // holds, each tick returns without doing anything.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, when, &main] {
        if (!main.progressWindow() || !when()) return;
        timer->stop();
        timer->deleteLater();
        child<QPushButton>(main.progressWindow(), "cmdCancel")->click();
    });
    timer->start();
}

// The type word that dicNetList holds for an address; it is an empty string for an address with no
// entry.
QString typeOf(const QString& address) { return QString::fromStdString(ctx().dicNetList.Item(address.toStdString())); }

}  // namespace

// Each test starts its own simulated net, RunScope and Panel through start(); cleanup tears them
// down in the reverse order.
class TestNetBuild : public QObject {
    Q_OBJECT
    std::unique_ptr<kinvora::sim::Server> sim;
    std::unique_ptr<RunScope> run;
    std::unique_ptr<Panel> panel;

    void start(const kinvora::sim::ServerOptions& net) {
        sim = kinvora::test::startSim(net);
        run = std::make_unique<RunScope>();
        panel = std::make_unique<Panel>();
    }

private slots:
    void cleanup() {
        panel.reset();
        run.reset();
        sim.reset();
    }

    // The chain walk from "a" gives the five boards a to e. LastAddress is "f", the address the
    // chain passed back, and AddressCount is 5.
    void chainOfMixedModelsFromA() {
        start(kinvora::test::chain("KRO,RUNA,PLAIN,VAKT,DOMA"));
        panel->initialize(0, "a");
        QCOMPARE(panel->keys(), QStringList({"a", "b", "c", "d", "e"}));
        QCOMPARE(ctx().netRange.LastAddress, QString("f"));
        QCOMPARE(ctx().netRange.AddressCount, int16_t(5));
        // The PLAIN board gets "(unknow)" as both its type and its category, spelled as the code
        // spells it.
        const QStringList types = {"KRO", "RUNA", "(unknow)", "VAKT", "DOMA"};
        const QStringList categories = {"Stepper", "I/O Controller", "(unknow)", "Stepper", "I/O Controller"};
        for (int i = 0; i < 5; ++i) {
            const NetListItem& item = panel->list().items()[i];
            QCOMPARE(item.typeWord, types[i]);
            QCOMPARE(typeOf(item.key), types[i]);
            QCOMPARE(item.category, categories[i]);
            QCOMPARE(item.text, QString());  // the models' names, empty after a start
            QVERIFY(Boards.Item(item.key));
            QCOMPARE(Boards.Item(item.key)->BoardType(), types[i]);
        }
        QCOMPARE(ctx().boardCounts.lBoardsKRO, 1);
        QCOMPARE(ctx().boardCounts.lBoardsVAKT, 1);
        QCOMPARE(ctx().boardCounts.lBoardsRUNA, 1);
        QCOMPARE(ctx().boardCounts.lBoardsDOMA, 1);
        QCOMPARE(ctx().boardCounts.lBoardsUnknow, 1);
        QVERIFY(ctx().bNetReady);
        QVERIFY(netButtonsEnabled(panel->main()));
        QVERIFY(panel->netList().isVisible());
        QCOMPARE(labelText(&panel->netList(), "lblBoardFound"), QString("Board found: 5"));
        QVERIFY(!panel->main().progressWindow() || !panel->main().progressWindow()->isVisible());
        QVERIFY(panel->main().isEnabled());
        // Mode 0: building the net opens no board.
        QCOMPARE(ctx().SelectedBoard.Mode, 0);
        // The walk stops before "f", the address the chain passed back: no
        // entry or model for it, and not one frame sent to it.
        QCOMPARE(ctx().dicNetList.Count(), std::size_t(5));
        QCOMPARE(Boards.Count(), 5);
        // takeWire returns everything sent since the last take, so the search covers the whole
        // build.
        const std::string wire = sim->withNet([](kinvora::sim::Net& n) { return n.takeWire(); });
        QVERIFY2(wire.find("\nf") == std::string::npos, "a frame went to \"f\"");
        // The steppers were left by the identification at slew speed 18, then
        // got their model's values.
        std::string answer;
        QCOMPARE(ctx().LibObject().SendCMDEx("a", "X", "", answer), 0);
        // Field 2 of the answer to "X" is compared with 18, the slew speed the identification left
        // behind.
        QVERIFY(QString::fromStdString(answer).split(' ').value(2) != "18");
    }

    // The whole conversation of identifying each kind of board: the model
    // queries of RUNA and DOMA, then the slew rounds of KRO and VAKT in that
    // order. A KRO takes one round, a VAKT two (first tried as a KRO); a board
    // of no known type answers the query without a third field, so neither
    // of its rounds goes on to slew speed 18.
    void identificationExchanges_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("wire");
        // Each %1 is replaced by the address. KRO at A expects "AM \nAM \nAV 19\nAX \nAV 18\n".
        // RUNA is settled after one model query and DOMA after two.
        const QString models = "%1M \n%1M \n", round = "%1V 19\n%1X \n%1V 18\n";
        QTest::newRow("KRO") << "A" << "KRO" << (models + round).arg("A");
        QTest::newRow("VAKT") << "B" << "VAKT" << (models + round + round).arg("B");
        QTest::newRow("RUNA") << "C" << "RUNA" << QString("CM \n");
        QTest::newRow("DOMA") << "D" << "DOMA" << QString("DM \nDM \n");
        QTest::newRow("no known type") << "E" << "" << (models + "%1V 19\n%1X \n%1V 19\n%1X \n").arg("E");
    }
    void identificationExchanges() {
        QFETCH(QString, address);
        QFETCH(QString, type);
        QFETCH(QString, wire);
        start(kinvora::test::chain("KRO,VAKT,RUNA,DOMA,PLAIN"));
        ctx().LibObject().setCOMPort(1);
        ctx().LibObject().setCOMPortOpen(true);
        // Drains the wire so that only the identification's frames are compared.
        sim->withNet([](kinvora::sim::Net& n) { return n.takeWire(); });
        QCOMPARE(IdentifyBoard(ctx().LibObject(), address), type);
        // Every exchange awaited its answer, so the simulator has seen all of them.
        const std::string sent = sim->withNet([](kinvora::sim::Net& n) { return n.takeWire(); });
        QCOMPARE(QString::fromStdString(sent), wire);
    }

    void slewProbeOfAnIOBoardIsFalse() {
        start(kinvora::test::chain("RUNA"));
        ctx().LibObject().setCOMPort(1);
        ctx().LibObject().setCOMPortOpen(true);
        QVERIFY(!IsKRO(ctx().LibObject(), "A"));  // no third field from an I/O board's query
        QVERIFY(!IsVAKT(ctx().LibObject(), "A"));
    }

    // A start address of "`" ends as a failed reset with a message about the parameter, and a
    // later run with a valid address still works.
    void graveAccentEndsAsAFailedReset() {
        start(kinvora::test::chain("KRO"));
        panel->initialize(0, "`");
        QVERIFY(!ctx().bNetReady);
        QCOMPARE(panel->list().count(), 0);
        QVERIFY(!netButtonsEnabled(panel->main()));
        QVERIFY(ctx().msgBar.MsgActive);
        QVERIFY2(ctx().msgBar.MsgLine1.contains("parameter"), qPrintable(ctx().msgBar.MsgLine1));
        QVERIFY(panel->main().isEnabled());
        QVERIFY(!panel->netList().isVisible());
        // The program goes on: a second run with a good address finds the board.
        panel->initialize(0, "A");
        QVERIFY(ctx().bNetReady);
        QCOMPARE(panel->keys(), QStringList({"A"}));
    }

    void cancelDuringChainWalk() {
        start(kinvora::test::chain("KRO,VAKT,RUNA,DOMA"));
        QStringList messages;
        // Cancel as soon as the first board is listed, so the walk stops partway and fewer than 4
        // entries remain.
        cancelWhen(panel->main(), [&] { return ctx().dicNetList.Count() >= 1; });
        panel->initialize(0, "A");
        QVERIFY(!ctx().bNetReady);
        QVERIFY(!netButtonsEnabled(panel->main()));
        QCOMPARE(ctx().msgBar.MsgLine1, QString("WARNING! Could be switch off or not connected to PC."));
        QCOMPARE(ctx().msgBar.MsgLine2, QString("Check and retry."));
        QVERIFY(ctx().dicNetList.Count() < 4);
        QVERIFY(!panel->netList().isVisible());
        QVERIFY(panel->main().isEnabled());
    }

    // The current file is pre-filled with a stale description and an old NETList entry Q. The scan
    // rewrites the description and the NETList section but leaves the "ADDRESS Q" section.
    void rs485NetListsWhatAnswersAndRewritesTheCurrentFile() {
        start(kinvora::test::multidrop("B=KRO,c=RUNA,Z=PLAIN"));
        const QString file = run->folder() + "/net.motsys";
        WriteIniValue(file, "MotionSystem", "Description", "old text");
        WriteIniValue(file, "NETList", "Q", "DOMA");
        WriteIniValue(file, "ADDRESS Q", "NAME", "kept");
        ctx().sMotSysFile = file;

        // The progress window mid-scan, as the operator sees it.
        bool grabbed = false;
        // Grabs the progress window once its bar reaches 30; `|| true` marks the grab as done even
        // if saving fails, so it is tried only once.
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, [&] {
            frmMsgOnTop* w = panel->main().progressWindow();
            if (grabbed || !w || !w->isVisible() || child<QProgressBar>(w, "ProgressBar1")->value() < 30) return;
            grabbed = w->grab().save("/work/shots/progress_scan.png") || true;
        });
        timer->start(50);
        // With 1, initialize runs the RS485 scan instead of the chain walk.
        panel->initialize(1);
        timer->stop();

        QCOMPARE(panel->keys(), QStringList({"B", "c"}));  // the unidentified board is left out
        QCOMPARE(ctx().LibObject().RS485_ProbeTimeout(), 0.2f);  // the usual scan
        QCOMPARE(panel->list().items()[0].text, QString("BOARD(B)"));
        QCOMPARE(panel->list().items()[1].text, QString("BOARD(c)"));
        QVERIFY(ctx().bNetReady);
        QVERIFY(netButtonsEnabled(panel->main()));
        QCOMPARE(ReadIniValue(file, "MotionSystem", "Description", "$$$"), QString());
        QCOMPARE(ReadIniValue(file, "MotionSystem", "Connection", ""), QString("RS485"));
        QCOMPARE(ReadIniValue(file, "MotionSystem", "Total_Boards", ""), QString("2"));
        QCOMPARE(ReadIniValue(file, "MotionSystem", "Boards_KRO", ""), QString("1"));
        QCOMPARE(ReadIniValue(file, "MotionSystem", "Boards_RUNA", ""), QString("1"));
        // ReadIniSection returns the entries separated by NUL characters, with a NUL after the
        // last one.
        QCOMPARE(ReadIniSection(file, "NETList"), QString("B=KRO") + QChar(0) + "c=RUNA" + QChar(0));
        QCOMPARE(ReadIniValue(file, "ADDRESS Q", "NAME", ""), QString("kept"));  // other sections stay
    }

    // The quick scan probes with the shortest time-out the rate allows and
    // still finds every board.
    void rs485QuickScanFindsTheWholeNet() {
        start(kinvora::test::multidrop("B=KRO,c=RUNA,Z=DOMA"));
        // The third argument asks for the quick scan. Keys come in ASCII order, so "Z" (0x5A)
        // precedes "c" (0x63).
        panel->initialize(1, "A", true);
        QCOMPARE(panel->keys(), QStringList({"B", "Z", "c"}));
        QCOMPARE(typeOf("Z"), QString("DOMA"));
        QVERIFY(ctx().bNetReady);
        kinvora::Kinvora& lib = ctx().LibObject();
        QCOMPARE(lib.RS485_ProbeTimeout(), lib.RS485_ShortestProbeTimeout());
    }

    void rs485WithNoBoardAndCancels_data() {
        QTest::addColumn<QString>("boards");
        QTest::addColumn<int>("cancelAt");  // 0 none, 1 during the scan, 2 while models are created
        QTest::addColumn<bool>("netReady");
        QTest::addColumn<int>("listed");
        // An empty net counts as ready with nothing listed. A cancelled scan is not ready. A
        // cancel during model creation keeps the net ready with both boards listed, yet the net
        // buttons stay disabled in every row that cancels.
        QTest::newRow("no board") << "" << 0 << true << 0;
        QTest::newRow("cancel during the scan") << "B=KRO" << 1 << false << 0;
        QTest::newRow("cancel during model creation") << "B=KRO,C=VAKT" << 2 << true << 2;
    }
    void rs485WithNoBoardAndCancels() {
        QFETCH(QString, boards);
        QFETCH(int, cancelAt);
        QFETCH(bool, netReady);
        QFETCH(int, listed);
        start(kinvora::test::multidrop(boards.toStdString()));
        if (cancelAt == 1)
            cancelWhen(panel->main(), [this] {
                auto* bar = child<QProgressBar>(panel->main().progressWindow(), "ProgressBar1");
                return bar->isVisible() && bar->value() > 5;
            });
        // Cancel once the first board model exists.
        if (cancelAt == 2) cancelWhen(panel->main(), [] { return Boards.Count() >= 1; });
        panel->initialize(1);
        QCOMPARE(ctx().bNetReady, netReady);
        QCOMPARE(panel->list().count(), listed);
        if (cancelAt != 1)  // a cancelled scan lists nothing
            QCOMPARE(labelText(&panel->netList(), "lblBoardFound"), QString("Board found: %1").arg(listed));
        QCOMPARE(netButtonsEnabled(panel->main()), cancelAt == 0);
        QVERIFY(panel->main().isEnabled());
    }

    void listWindowViewsAndOpening() {
        start(kinvora::test::chain("KRO,VAKT,RUNA,DOMA,PLAIN"));
        panel->initialize(0, "a");
        frmBoardNETList& w = panel->netList();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* stack = child<QStackedWidget>(&w, "lvwNETList");
        QCOMPARE(stack->currentWidget()->objectName(), QString("lvwNETList_Details"));
        w.grab().save("/work/shots/netlist_details.png");
        child<QComboBox>(&w, "cboViewMode")->setCurrentIndex(1);
        QCOMPARE(stack->currentWidget()->objectName(), QString("lvwNETList_Icons"));
        w.grab().save("/work/shots/netlist_icons.png");

        // A typed address opens that board; the window is shown again.
        QWidget* list = stack->currentWidget();
        list->setFocus();
        // Typing "b" requests board b (a VAKT) in mode 2, updates the main window's labels with a
        // leading space, and leaves the list window shown. ProcessStep then turns the request into
        // the selection and shows page 5.
        QTest::keyClick(list, 'b');
        QCOMPARE(ctx().RequestedBoard.Address, QString("b"));
        QCOMPARE(ctx().RequestedBoard.Mode, 2);
        QVERIFY(ctx().bBoardChange);
        QCOMPARE(labelText(&panel->main(), "lblBoardAddress"), QString(" b"));
        QCOMPARE(labelText(&panel->main(), "lblBoardCategory"), QString(" Stepper"));
        QVERIFY(w.isVisible());
        ProcessStep(ctx(), &panel->main());
        QCOMPARE(ctx().SelectedBoard.Address, QString("b"));
        QCOMPARE(ctx().SelectedBoard.Mode, 2);
        QCOMPARE(panel->main().pages()->currentIndex(), 5);
        QVERIFY(panel->main().isEnabled());
        QVERIFY(!panel->main().progressWindow());

        // No such address: nothing happens.
        ctx().bBoardChange = false;
        // No board has address "z", so no change is requested.
        QTest::keyClick(list, 'z');
        QVERIFY(!ctx().bBoardChange);

        // The unknown board opens on no page.
        panel->open("e");
        QCOMPARE(ctx().SelectedBoard.Mode, 0);
        QCOMPARE(panel->main().pages()->currentIndex(), 0);
        QVERIFY(!w.isVisible());  // the view button hides the window

        // Roll-up toggles on every press.
        auto* roll = child<QToolButton>(&w, "cmdCloseOpen");
        // Each press of the roll-up button toggles the height: it shrinks below a fifth, then
        // comes back exactly.
        const int open = w.height();
        roll->click();
        QVERIFY(w.height() < open / 5);
        roll->click();
        QCOMPARE(w.height(), open);
    }

    void openingWithNothingSelectedDoesNothing() {
        start(kinvora::test::chain("KRO"));
        panel->initialize(0, "A");
        // With nothing selected, View() requests no board and leaves the main window enabled.
        child<QAbstractItemView>(&panel->netList(), "lvwNETList_Details")->clearSelection();
        panel->list().View();
        QVERIFY(!ctx().bBoardChange);
        QVERIFY(panel->main().isEnabled());
    }

    void renameAndDescriptionWriteTheCurrentFile() {
        start(kinvora::test::chain("KRO,RUNA"));
        panel->initialize(0, "A");
        const QString file = run->folder() + "/names.motsys";
        ctx().sMotSysFile = file;
        // Chain from A: items()[1] is B, the RUNA.
        panel->list().SelectItem("B");
        onModal<QDialog>([](QDialog* d) {
            child<QPlainTextEdit>(d, "txtInputText")->setPlainText("left\nfeeder");
            child<QPushButton>(d, "cmdOK")->click();
        });
        // F2 renames the selected board, and the newline becomes one space. Ctrl+F2 edits the net
        // description, where the newline becomes two spaces. Both values are written to
        // sMotSysFile.
        QTest::keyClick(&panel->netList(), Qt::Key_F2);
        QCOMPARE(panel->list().items()[1].text, QString("left feeder"));
        QCOMPARE(ReadIniValue(file, "ADDRESS B", "NAME", ""), QString("left feeder"));

        onModal<QDialog>([](QDialog* d) {
            child<QPlainTextEdit>(d, "txtInputText")->setPlainText("line 1\nline 2");
            child<QPushButton>(d, "cmdOK")->click();
        });
        QTest::keyClick(&panel->netList(), Qt::Key_F2, Qt::ControlModifier);
        QCOMPARE(ctx().sNetDescription, QString("line 1  line 2"));
        QCOMPARE(labelText(&panel->netList(), "lblBoardNetDescription"), QString("line 1  line 2"));
        QCOMPARE(ReadIniValue(file, "MotionSystem", "Description", ""), QString("line 1  line 2"));

        // Cancel changes nothing.
        onModal<QDialog>([](QDialog* d) { child<QPushButton>(d, "cmdCancel")->click(); });
        // Rename() opens the same dialog; Cancel keeps "left feeder".
        panel->list().Rename();
        QCOMPARE(panel->list().items()[1].text, QString("left feeder"));
    }
};

QTEST_MAIN(TestNetBuild)
#include "tst_shell_netbuild.moc"
