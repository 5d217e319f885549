// The NET list window as an operator meets it after "Initialize": where it
// opens, that typing an address opens that board at once, and which board it
// preselects after a configuration file was loaded.
#include <QAbstractItemView>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest>

#include "NetTestSupport.h"
#include "config/IniFile.h"
#include "shell/Settings.h"

using namespace shelltest;
using nettest::Panel;

class TestNetListWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<kinvora::sim::Server> sim;
    std::unique_ptr<RunScope> run;
    std::unique_ptr<Panel> panel;

    QAbstractItemView* shownList() {
        auto* stack = child<QStackedWidget>(&panel->netList(), "lvwNETList");
        return qobject_cast<QAbstractItemView*>(stack->currentWidget());
    }
    // The right edge of the page area on the screen, in pixels.
    int pagesRight() {
        QTabWidget* pages = panel->main().pages();
        return pages->mapToGlobal(QPoint(pages->width(), 0)).x();
    }

private slots:
    void init() {
        sim = startSimOnCom1("KRO,VAKT,RUNA");
        run = std::make_unique<RunScope>();
        panel = std::make_unique<Panel>();
        QVERIFY(QTest::qWaitForWindowExposed(&panel->main()));
    }
    void cleanup() {
        panel.reset();
        run.reset();
        sim.reset();
    }

    // Fresh settings: the list opens with its right edge on the page area's
    // right edge, and the Initialize stores no position for it.
    void firstInitializePlacesTheListBesideThePages() {
        panel->initialize(0, "A");
        QVERIFY(panel->netList().isVisible());
        QPointF twips;
        QVERIFY(!ReadStoredPosition("NetList", twips));
        const int right = panel->netList().frameGeometry().right() + 1;
        QVERIFY2(qAbs(right - pagesRight()) <= 3, qPrintable(QString("list ends at %1, pages at %2")
                                                                 .arg(right)
                                                                 .arg(pagesRight())));
    }

    void storedPositionSurvivesAnInitialize() {
        // Where the operator left the list last time.
        const QRect screen = panel->main().screen()->availableGeometry();
        const QPoint place = screen.topLeft() + QPoint(40, 60);
        WriteIniValue(SettingsFile(), "NetList", "Left", QString::number(place.x() * kTwipsPerPixel));
        WriteIniValue(SettingsFile(), "NetList", "Top", QString::number(place.y() * kTwipsPerPixel));
        panel->initialize(0, "A");
        QVERIFY(panel->netList().isVisible());
        QCOMPARE(panel->netList().pos(), place);
        QPointF twips;
        QVERIFY(ReadStoredPosition("NetList", twips));
        QCOMPARE(twips, QPointF(place * kTwipsPerPixel));
    }

    // Initialize, then "b": board b is open without a click in the list.
    void typingAnAddressOpensThatBoardAtOnce() {
        panel->initialize(0, "a");
        QVERIFY(panel->netList().isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(shownList()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
        QCOMPARE(ctx().RequestedBoard.Address, QString("b"));
        QVERIFY(ctx().bBoardChange);
    }

    // A load clears the run's selection but the header keeps the board: the
    // list preselects the header's board.
    void listPreselectsTheBoardInTheHeader() {
        panel->initialize(0, "A");
        panel->open("B");
        panel->main().setBoardHeader(" B", " Stepper", " board B");
        ctx().SelectedBoard = BoardSel{};  // as after loading a configuration file
        panel->list().SelectItem("A");      // the operator's last click in the list
        panel->netList().close();
        panel->main().Press_ToolbarAction(ToolbarAction::NetList);
        QCOMPARE(shownList()->currentIndex().row(), 1);
    }
};

QTEST_MAIN(TestNetListWindow)
#include "tst_shell_netlist_window.moc"
