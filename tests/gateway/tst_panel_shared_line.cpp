// The panel and other programs on one line through kinvora-gateway: the
// panel initializes the net and polls the KRO on screen while two programs
// drive the other boards, each checking every answer it gets; the panel's
// traffic monitor shows the others' exchanges, marked by program.
#include <QLabel>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <stdlib.h>

#include "NetTestSupport.h"
#include "kinvora/CStepper.h"
#include "monitor/TrafficLog.h"
#include "monitor/frmTrafficMonitor.h"

using namespace shelltest;
using nettest::Panel;

class TestPanelOnSharedLine : public QObject {
    Q_OBJECT

private slots:
    void panelPollsWhileOthersDriveTheirBoards() {
        auto sim = kinvora::test::startSim(kinvora::test::chain("KRO,RUNA,KRO"));
        QTemporaryDir dir;
        const QString socket = dir.filePath("COM1.sock");
        QProcess gateway;
        gateway.setProcessChannelMode(QProcess::ForwardedChannels);
        gateway.start(KINVORA_GATEWAY_EXE, {"--device", QString::fromStdString(sim->slavePath()), "--socket", socket});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 10000);
        const QByteArray shared = "kinvora://" + socket.toUtf8();
        ::setenv("KINVORA_COM1", shared.constData(), 1);

        RunScope run;
        Panel panel;
        panel.initialize(0, "A");
        QCOMPARE(panel.keys(), QStringList({"A", "B", "C"}));
        panel.open("A");
        QCOMPARE(ctx().SelectedBoard.Mode, 1);
        QTest::keyClick(&panel.main(), Qt::Key_F9);
        frmTrafficMonitor* monitor = panel.main().trafficMonitor();
        QVERIFY(monitor->listening());

        constexpr int kSeconds = 5;
        QProcess io, stepper;
        for (QProcess* p : {&io, &stepper}) p->setProcessChannelMode(QProcess::MergedChannels);
        io.start(GATEWAY_CLIENT_EXE, {QString(shared), "io", "B", QString::number(kSeconds)});
        stepper.start(GATEWAY_CLIENT_EXE, {QString(shared), "stepper", "C", QString::number(kSeconds), "900000"});
        QVERIFY(io.waitForStarted() && stepper.waitForStarted());

        // The panel's own polling of the KRO on screen, each position set
        // first so that a reply meant for another program would show.
        auto* label = child<QLabel>(&panel.main(), "lblKRO_CurrentPos(1)");
        QElapsedTimer clock;
        clock.start();
        int polls = 0;
        while (clock.elapsed() < kSeconds * 1000) {
            const int value = 4000 + polls;
            QCOMPARE(ctx().stepper().SetOrigin("A", value), 0);
            ProcessStep(ctx(), &panel.main());
            QCOMPARE(label->text(), QString::number(value));
            ++polls;
        }
        for (QProcess* p : {&io, &stepper}) {
            // The panel's event pump may have seen it end already.
            if (p->state() != QProcess::NotRunning) QVERIFY(p->waitForFinished(30000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            const QString said = QString::fromUtf8(p->readAll());
            QVERIFY2(p->exitCode() == 0, qPrintable(said));
        }
        QVERIFY2(polls >= 20, qPrintable(QString("only %1 polls").arg(polls)));

        // One more poll delivers what the others did meanwhile. The others can
        // fill the monitor's whole backlog (its capacity) between two flushes;
        // flushed first, the backlog takes this poll's own exchanges too.
        monitor->flushPending();
        ProcessStep(ctx(), &panel.main());
        monitor->flushPending();
        const TrafficLog& log = monitor->log();
        std::size_t ours = 0, theirs = 0;
        int firstTheirs = -1;
        for (std::size_t i = 0; i < log.size(); ++i) {
            const TrafficEntry& e = log.at(i);
            if (e.program.isEmpty()) {
                ++ours;
            } else {
                QVERIFY2(e.program.startsWith("gateway_client #"), qPrintable(e.program));
                QVERIFY(e.address == "B" || e.address == "C");
                if (firstTheirs < 0) firstTheirs = static_cast<int>(i);
                ++theirs;
            }
        }
        QVERIFY(ours > 0);
        QVERIFY(theirs > 0);
        auto* table = child<QTableView>(monitor, "tblTraffic");
        QVERIFY(table->model()->index(firstTheirs, 2).data().toString().startsWith("[gateway_client #"));
        QVERIFY(table->model()->index(firstTheirs, 2).data(Qt::ToolTipRole).toString().contains("shared line"));
        monitor->close();

        gateway.terminate();
        QVERIFY(gateway.waitForFinished(10000));
        QCOMPARE(gateway.exitCode(), 0);
        QVERIFY(!QFile::exists(socket));
    }
};

QTEST_MAIN(TestPanelOnSharedLine)
#include "tst_panel_shared_line.moc"
