// Faults on the line while the panel polls the board on screen: a garbled,
// late, cut or missing reply, and a line that hangs up. For each: the poll
// returns in bounded time without spinning, a failed read leaves the page
// as it was, and once the fault is cleared the panel goes on by itself (after
// a hang-up, after "Initialize" on the replugged line).
#include <QLabel>
#include <QtTest>

#include <sys/resource.h>

#include "NetTestSupport.h"
#include "kinvora/CStepper.h"
#include "models/Boards.h"

using namespace shelltest;
using nettest::Panel;

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct StepCost {
    double wall;
    double cpu;
};

StepCost timedStep() {
    QElapsedTimer t;
    t.start();
    const double cpu = cpuSeconds();
    ProcessStep(ctx());
    return {t.elapsed() / 1000.0, cpuSeconds() - cpu};
}

}  // namespace

class TestFaultsWhilePolling : public QObject {
    Q_OBJECT
    std::unique_ptr<kinvora::sim::Server> sim;
    std::unique_ptr<RunScope> run;
    std::unique_ptr<Panel> panel;

    bool onRUNA = false;
    int analog = 0;

    // What a good poll changes: the KRO's position, the RUNA's first analog input.
    QString position() {
        return child<QLabel>(&panel->main(), onRUNA ? "lblRUNA_AnalogInputValue(0)" : "lblKRO_CurrentPos(1)")->text();
    }
    // Lets time pass on the board so that the next good poll reads something new.
    void nudge() {
        if (onRUNA) {
            analog = analog == 100 ? 200 : 100;
            sim->control("analog B 0 " + std::to_string(analog));
        } else {
            QTest::qWait(150);  // the motor moves on meanwhile
        }
    }

    // The board on screen: a KRO with its motor turning, or a RUNA.
    void startMoving(const QString& board = "KRO") {
        onRUNA = board == "RUNA";
        sim = kinvora::test::startSim(kinvora::test::chain("KRO,RUNA"));
        run = std::make_unique<RunScope>();
        panel = std::make_unique<Panel>();
        panel->initialize(0, "A");
        panel->open(onRUNA ? "B" : "A");
        QCOMPARE(ctx().SelectedBoard.Mode, onRUNA ? 3 : 1);
        QCOMPARE(ctx().Stepper->MoveAtConstantSpeed("A", kinvora::eBoard_KRO, 5000), 0);
        timedStep();
    }

private slots:
    void cleanup() {
        if (ctx().Stepper) {
            try {
                ctx().Stepper->AxisStop("A");
            } catch (...) {
            }
        }
        panel.reset();
        run.reset();
        sim.reset();
    }

    void faultThenRecovery_data() {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("pollsWork");  // 1 the page updates, 0 it keeps what it showed, -1 either
        QTest::addColumn<double>("longestPoll");  // seconds
        // Junk before the echo is line noise: the answer after the echo still reads.
        QTest::newRow("KRO, junk before the echo") << "KRO" << "fault junk on" << 1 << 3.0;
        QTest::newRow("KRO, late answers") << "KRO" << "fault delay 0.4" << 1 << 6.0;
        QTest::newRow("KRO, no echo") << "KRO" << "fault no-echo on" << 0 << 3.0;
        // A byte lost from an answer's digits still reads as a number, only a wrong one.
        QTest::newRow("KRO, a byte lost mid-frame") << "KRO" << "fault lose on" << -1 << 3.0;
        QTest::newRow("KRO, no LF: every read times out") << "KRO" << "fault no-lf on" << 0 << 5 * 3.0 + 3.0;
        QTest::newRow("RUNA, junk before the echo") << "RUNA" << "fault junk on" << 1 << 3.0;
        QTest::newRow("RUNA, late answers") << "RUNA" << "fault delay 0.2" << 1 << 6.0;
        QTest::newRow("RUNA, no echo") << "RUNA" << "fault no-echo on" << 0 << 3.0;
        QTest::newRow("RUNA, a byte lost mid-frame") << "RUNA" << "fault lose on" << -1 << 3.0;
    }
    void faultThenRecovery() {
        QFETCH(QString, board);
        QFETCH(QString, fault);
        QFETCH(int, pollsWork);
        QFETCH(double, longestPoll);
        startMoving(board);
        QCOMPARE(sim->control(fault.toStdString()), std::string());
        timedStep();  // a reply already on its way may still be whole
        const QString before = position();
        nudge();
        const StepCost cost = timedStep();
        QVERIFY2(cost.wall < longestPoll, qPrintable(QString("a poll took %1 s").arg(cost.wall)));
        // Waiting for a reply that never ends sleeps: no spinning.
        QVERIFY2(cost.cpu < 0.25 * cost.wall + 0.2, qPrintable(QString("%1 s of CPU in %2 s").arg(cost.cpu).arg(cost.wall)));
        if (pollsWork == 1) QVERIFY(position() != before);
        if (pollsWork == 0) QCOMPARE(position(), before);  // a failed read leaves the page as it was
        QVERIFY(panel->main().isEnabled());

        QCOMPARE(sim->control("fault clear"), std::string());
        // Late bytes of the fault may spoil one more poll; then the panel goes on.
        timedStep();
        const QString recovered = position();
        nudge();
        timedStep();
        QVERIFY2(position() != recovered, "the position no longer updates after the fault was cleared");
    }

    void hangUpThenReplug() {
        startMoving();
        QCOMPARE(sim->control("fault hangup 0"), std::string());
        timedStep();
        QTRY_VERIFY_WITH_TIMEOUT(!ctx().LibObject().COMPortOpen() || (timedStep(), !ctx().LibObject().COMPortOpen()), 5000);
        const StepCost cost = timedStep();  // polls on a vanished port fail at once
        QVERIFY2(cost.wall < 1.0, qPrintable(QString::number(cost.wall)));
        QVERIFY(panel->main().isEnabled());

        // The adapter is plugged in again: a new line on the same port number.
        sim = kinvora::test::startSim(kinvora::test::chain("KRO,RUNA"));
        panel->initialize(0, "A");
        QVERIFY(ctx().bNetReady);
        QCOMPARE(panel->keys(), QStringList({"A", "B"}));
        panel->open("A");
        QCOMPARE(ctx().Stepper->MoveAtConstantSpeed("A", kinvora::eBoard_KRO, 5000), 0);
        timedStep();
        const QString p = position();
        QTest::qWait(150);
        timedStep();
        QVERIFY(position() != p);
    }
};

QTEST_MAIN(TestFaultsWhilePolling)
#include "tst_faults_polling.moc"
