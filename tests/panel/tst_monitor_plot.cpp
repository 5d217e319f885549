// The live plot: the feed (speed from positions, the 60 s window, the board
// filter, pause, CSV) on an injected clock, and the window's series.
#include <QFile>
#include <QLineSeries>
#include <QtTest>

#include <memory>

#include "ShellTestSupport.h"
#include "monitor/PlotFeed.h"
#include "monitor/frmPlot.h"

using S = PlotFeed::Series;

class TestPlot : public QObject {
    Q_OBJECT
    double now = 0;
    PlotFeed::Clock clock() {
        return [this] { return now; };
    }

private slots:
    void speedFromSuccessivePositions() {
        PlotFeed feed(clock());
        feed.setBoard("A");
        now = 10.0;
        feed.add("A", S::Position, 100);
        QVERIFY(feed.samples(S::Speed).empty());  // one position gives no speed yet
        now = 10.5;
        feed.add("A", S::Position, 600);
        now = 11.5;
        feed.add("A", S::Position, 400);
        now = 11.5;
        feed.add("A", S::Position, 900);  // same time stamp: no speed from a zero interval
        QCOMPARE(feed.samples(S::Speed).size(), std::size_t(2));
        QCOMPARE(feed.samples(S::Speed)[0].value, 1000.0);
        QCOMPARE(feed.samples(S::Speed)[1].value, -200.0);
    }

    void windowBoardAndPause() {
        PlotFeed feed(clock(), 60.0);
        feed.setBoard("c");
        for (int i = 0; i <= 100; ++i) {
            now = i;
            feed.add("c", S::Encoder, i);
            feed.add("C", S::Encoder, -1);  // another board (case counts)
        }
        QCOMPARE(feed.samples(S::Encoder).front().t, 40.0);  // the last 60 s
        QCOMPARE(feed.samples(S::Encoder).size(), std::size_t(61));
        feed.setPaused(true);
        now = 101;
        feed.add("c", S::Encoder, 5);
        QCOMPARE(feed.samples(S::Encoder).back().t, 100.0);
        feed.setBoard("d");  // another board starts empty
        QVERIFY(feed.samples(S::Encoder).empty());
    }

    void csvHasOneRowPerTimeStamp() {
        PlotFeed feed(clock());
        feed.setBoard("R");
        now = 5.0;
        feed.add("R", S::Encoder, 12);
        feed.add("R", S::Analog0, 200);
        now = 5.25;
        feed.add("R", S::Analog1, 7);
        QCOMPARE(feed.csv({S::Encoder, S::Analog0, S::Analog1}),
                 QString("t_s,encoder_count,analog1_raw,analog2_raw\n0.000,12,200,\n0.250,,,7\n"));
    }

    void windowDrawsTheFeedAndExports() {
        shelltest::RunScope run;
        auto plot = std::make_unique<frmPlot>();
        plot->plot("A", frmPlot::Kind::Stepper);
        QVERIFY(ActivePlotFeed() == &plot->feed());
        for (int i = 0; i < 5; ++i) {
            ActivePlotFeed()->add("A", S::Position, i * 100);
            QTest::qWait(20);
        }
        plot->redraw();
        QCOMPARE(plot->line(S::Position)->count(), 5);
        QCOMPARE(plot->line(S::Speed)->count(), 4);
        QVERIFY(!plot->line(S::Encoder));
        QVERIFY(plot->line(S::Position)->at(4).x() <= 0);  // time runs up to now, at 0
        const QString path = run.folder() + "/plot.csv";
        QVERIFY(plot->exportTo(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readLine().startsWith("t_s,position_steps,speed_pps"));
        plot->close();
        QVERIFY(ActivePlotFeed() == nullptr);  // closed: the polls feed nothing
    }
};

QTEST_MAIN(TestPlot)
#include "tst_monitor_plot.moc"
