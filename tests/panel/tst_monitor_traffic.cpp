// The traffic monitor: its log (escapes, hex view, filters, bound), and the
// window on a simulated net: F9 opens it, exchanges appear, filters, save,
// and nothing is listened to once it is closed.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include "ShellTestSupport.h"
#include "monitor/TrafficLog.h"
#include "monitor/frmTrafficMonitor.h"
#include "shell/frmMain.h"

using namespace shelltest;

// Covers the log class on its own, then the window driven through a simulated two-board net.
class TestTrafficMonitor : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs the escaped request text with its hex view. <LF> is 0A, <ESC> is 1B, <^C> is
    // 03, and a "<" that opens no known escape is kept as the literal byte 3C.
    void shownText_data() {
        QTest::addColumn<QString>("escaped");
        QTest::addColumn<QString>("hex");
        QTest::newRow("frame") << "AV 1000<LF>" << "41 56 20 31 30 30 30 0A";
        QTest::newRow("stop all") << "<ESC> <LF>" << "1B 20 0A";
        QTest::newRow("reset") << "<^C>" << "03";
        QTest::newRow("CR and a lone <") << "<CR><x" << "0D 3C 78";
        QTest::newRow("empty") << "" << "";
    }
    // Without hex the text comes back unchanged; with hex it becomes space-separated two-digit
    // upper-case bytes.
    void shownText() {
        QFETCH(QString, escaped);
        QFETCH(QString, hex);
        QCOMPARE(TrafficLog::shown(escaped, false), escaped);
        QCOMPARE(TrafficLog::shown(escaped, true), hex);
    }

    // The log holds at most 3 entries. The address is the first character of the request and the
    // command the second. The result is the last field of the answer, so "5 100 2000 0" gives "0".
    void entriesAndFilters() {
        TrafficLog log(3);
        log.add(5, "AX <LF>", "5 100 2000 0");
        log.add(1234, "<ESC> <LF>", "");
        log.add(2000, "bM <LF>", "1 RUNA");
        QCOMPARE(log.at(0).address, QString("A"));
        QCOMPARE(TrafficLog::commandOf(log.at(0)), QString("X"));
        QCOMPARE(log.at(1).address, QString());  // a broadcast addresses no board
        QCOMPARE(TrafficLog::resultOf(log.at(0)), QString("0"));
        QCOMPARE(TrafficLog::resultOf(log.at(1)), QString());
        // 1234 ms is shown as 1.234 s, followed by tab-separated address, request, answer and
        // result, which are empty here except for the request.
        QCOMPARE(TrafficLog::line(log.at(1), false), QString("1.234\t\t<ESC> <LF>\t\t"));

        // The address filter is case-sensitive: "b" accepts only the "bM" entry, and the
        // broadcast, which has no address, is refused.
        log.setFilter("b", "");
        QVERIFY(!log.accepts(log.at(0)));
        QVERIFY(!log.accepts(log.at(1)));
        QVERIFY(log.accepts(log.at(2)));
        // The command filter "XV" accepts entries whose command is X or V, so M is refused.
        log.setFilter("", "XV");
        QVERIFY(log.accepts(log.at(0)));
        QVERIFY(!log.accepts(log.at(2)));

        // A fourth entry pushes out the oldest (5 ms), leaving 1234 ms as the first.
        log.add(3000, "AV 18<LF>", "");  // the oldest goes
        QCOMPARE(log.size(), std::size_t(3));
        QCOMPARE(log.at(0).msSinceStart, 1234);
        // While paused, `add` returns false, stores nothing and counts the skipped exchange.
        log.setPaused(true);
        QVERIFY(!log.add(4000, "AX <LF>", ""));
        QCOMPARE(log.size(), std::size_t(3));
        QCOMPARE(log.skippedWhilePaused(), 1L);
    }

    void windowOnASimulatedNet() {
        auto sim = kinvora::test::startSim(kinvora::test::chain("KRO,RUNA"));
        RunScope run;
        frmMain main(ctx());
        main.show();
        ctx().LibObject().setCOMPort(1);
        ctx().LibObject().setCOMPortOpen(true);
        std::string answer;

        // F9 on the main window opens the monitor and starts it listening.
        QTest::keyClick(&main, Qt::Key_F9);
        frmTrafficMonitor* monitor = main.trafficMonitor();
        QVERIFY(monitor->isVisible());
        QVERIFY(monitor->listening());
        QCOMPARE(ctx().LibObject().SendCMDEx("A", "X", "", answer), 0);
        QCOMPARE(ctx().LibObject().SendCMDEx("B", "M", "", answer), 0);
        // Exchanges are held back until `flushPending` moves them into the log as one batch.
        QCOMPARE(monitor->log().size(), std::size_t(0));  // held for the next batch
        monitor->flushPending();
        QCOMPARE(monitor->log().size(), std::size_t(2));
        QCOMPARE(monitor->log().at(0).request, QString("AX <LF>"));
        QVERIFY(!monitor->log().at(0).answer.isEmpty());
        auto* table = child<QTableView>(monitor, "tblTraffic");
        QCOMPARE(table->model()->rowCount(), 2);

        // The address filter applies at once. The table shows the request with the address as
        // sent, "BM <LF>", in column 2.
        child<QLineEdit>(monitor, "txtFilterAddress")->setText("B");
        QCOMPARE(table->model()->rowCount(), 1);
        QCOMPARE(table->model()->index(0, 2).data().toString(), QString("BM <LF>"));
        child<QCheckBox>(monitor, "chkHex")->setChecked(true);
        QCOMPARE(table->model()->index(0, 2).data().toString(), QString("42 4D 20 0A"));

        const QString path = run.folder() + "/traffic.txt";
        // The saved file holds a header plus only the rows the filter lets through, in hex because
        // the hex view is on, with the result as the last field.
        QVERIFY(monitor->saveTo(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);  // header and the one line shown
        QVERIFY(lines[1].contains("\tB\t42 4D 20 0A\t"));
        QVERIFY(lines[1].endsWith("\t0"));
        monitor->grab().save("/work/shots/monitor.png");

        child<QToolButton>(monitor, "cmdClear")->click();
        QCOMPARE(monitor->log().size(), std::size_t(0));
        // After closing, a new exchange is not taken in even when pending exchanges are flushed.
        monitor->close();
        QVERIFY(!monitor->listening());
        QCOMPARE(ctx().LibObject().SendCMDEx("A", "X", "", answer), 0);
        monitor->flushPending();
        QCOMPARE(monitor->log().size(), std::size_t(0));  // closed: nothing is listened to
        ctx().LibObject().setCOMPortOpen(false);
    }
};

QTEST_MAIN(TestTrafficMonitor)
#include "tst_monitor_traffic.moc"
