// The live plot: the feed (speed from positions, the 60 s window, the board
// filter, pause, CSV) on an injected clock, and the window's series.
#include <QFile>
#include <QLineSeries>
#include <QtTest>

#include <memory>

#include "ShellTestSupport.h"
#include "NetTestSupport.h"
#include "StepperPageRig.h"
#include "kinvora/CStepper.h"
#include "monitor/PlotFeed.h"
#include "monitor/frmPlot.h"

using S = PlotFeed::Series;

// Each test sets `now` before calling `add`, so every sample is stamped with a time the test
// chooses rather than the wall clock.
class TestPlot : public QObject {
    Q_OBJECT
    double now = 0;
    // The lambda captures `this` and reads `now` each time it is called, so a later change to
    // `now` reaches a feed built earlier; the feed must not outlive the test object.
    PlotFeed::Clock clock() {
        return [this] { return now; };
    }

private slots:
    // Speed is the position change over the time between two positions: (600-100)/0.5 = 1000, then
    // (400-600)/1.0 = -200. The 450 at 11.501 is dropped as too close, so the next speed is
    // (420-400)/0.2 = 100. qRound absorbs the rounding in 0.2.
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
        now = 11.501;
        feed.add("A", S::Position, 450);  // a millisecond later: too close for a speed
        now = 11.7;
        feed.add("A", S::Position, 420);
        QCOMPARE(feed.samples(S::Speed).size(), std::size_t(3));
        QCOMPARE(feed.samples(S::Speed)[0].value, 1000.0);
        QCOMPARE(feed.samples(S::Speed)[1].value, -200.0);
        QCOMPARE(qRound(feed.samples(S::Speed)[2].value), 100);  // from 400 at 11.5, not from 450
    }

    // With a 60 s window and samples at t = 0..100, only t = 40..100 remain, which is 61 samples.
    // The board match is case-sensitive, so the -1 values sent to "C" never enter the series for
    // "c".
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
        // While paused, the sample at t = 101 is ignored and the last stamp stays at 100.
        feed.setPaused(true);
        now = 101;
        feed.add("c", S::Encoder, 5);
        QCOMPARE(feed.samples(S::Encoder).back().t, 100.0);
        feed.setBoard("d");  // another board starts empty
        QVERIFY(feed.samples(S::Encoder).empty());
    }

    // Times in the CSV count from the first sample (5.0 becomes 0.000 and 5.25 becomes 0.250).
    // Samples that share a time stamp share one row. A series with no sample at that time leaves
    // its cell empty.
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

    // The window is given `ctx().activePlot` and points it at its own feed while plotting, so the
    // polls reach the feed only while the window is open.
    void windowDrawsTheFeedAndExports() {
        shelltest::RunScope run;
        auto plot = std::make_unique<frmPlot>(ctx().activePlot);
        plot->plot("A", PlotKind::Stepper);
        QVERIFY(ctx().activePlot == &plot->feed());
        for (int i = 0; i < 5; ++i) {
            ctx().activePlot->add("A", S::Position, i * 100);
            // The 120 ms pauses keep the positions far enough apart for speeds to be derived.
            QTest::qWait(120);
        }
        plot->redraw();
        QCOMPARE(plot->line(S::Position)->count(), 5);
        QCOMPARE(plot->line(S::Speed)->count(), static_cast<int>(plot->feed().samples(S::Speed).size()));
        QVERIFY(!plot->line(S::Encoder));
        // The x axis counts back from the present, so the newest point sits at or just before 0.
        QVERIFY(plot->line(S::Position)->at(4).x() <= 0);  // time runs up to now, at 0
        const QString path = run.folder() + "/plot.csv";
        QVERIFY(plot->exportTo(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readLine().startsWith("t_s,position_steps,speed_pps"));
        plot->close();
        QVERIFY(ctx().activePlot == nullptr);  // closed: the polls feed nothing
    }

    // Clicking the page's plot button opens the window on board A. A constant-speed move of 2000
    // then runs while polls are processed back to back for 1.5 s, and the positions must never
    // decrease.
    void stepperPlotFedByThePolls() {
        shelltest::RunScope run;
        stepperpages::Rig rig("A");
        auto* plotButton = shelltest::child<QPushButton>(rig.main.get(), "cmdKRO_Plot");
        plotButton->click();
        frmPlot* plot = rig.main->plotWindow();
        QVERIFY(plot->isVisible());
        QCOMPARE(plot->feed().board(), QString("A"));
        QCOMPARE(ctx().Stepper->MoveAtConstantSpeed("A", kinvora::eBoard_KRO, 2000), 0);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 1500) ProcessStep(ctx(), rig.main.get());  // the polls, back to back
        const auto& positions = plot->feed().samples(S::Position);
        QVERIFY(positions.size() > 10);
        QVERIFY(positions.back().value > positions.front().value);
        for (std::size_t i = 1; i < positions.size(); ++i) QVERIFY(positions[i].value >= positions[i - 1].value);
        // Past the ramp the speed from successive positions is near the one set.
        const auto& speeds = plot->feed().samples(S::Speed);
        std::vector<double> late;
        for (const auto& x : speeds)
            if (x.t > speeds.back().t - 0.8) late.push_back(x.value);
        // The median of the speeds from the last 0.8 s is used so a few speeds from unevenly
        // spaced polls cannot push the check outside 1500..2500.
        std::sort(late.begin(), late.end());
        QVERIFY(!late.empty());
        // For an even count this takes the upper middle value; with 6 speeds it is index 3.
        const double median = late[late.size() / 2];
        QVERIFY2(median > 1500 && median < 2500, qPrintable(QString::number(median)));
        plot->redraw();
        plot->grab().save("/work/shots/plot_stepper.png");
        ctx().Stepper->AxisStop("A");
        plot->close();
    }

    // The simulator is set to analog 200 and 17 before the first poll and to encoder 40 before the
    // second. After two polls the encoder series therefore holds at least two samples, ending at
    // 40, and this board kind records no positions.
    void runaPlotFedByThePolls() {
        auto sim = kinvora::test::startSim(kinvora::test::chain("RUNA"));
        shelltest::RunScope run;
        nettest::Panel panel;
        panel.initialize(0, "A");
        panel.open("A");
        QCOMPARE(ctx().SelectedBoard.Mode, 3);
        shelltest::child<QPushButton>(&panel.main(), "cmdRUNA_Plot")->click();
        frmPlot* plot = panel.main().plotWindow();
        QCOMPARE(plot->feed().board(), QString("A"));
        // The simulator's control call answers with an empty string when the command is taken.
        QCOMPARE(sim->control("analog A 0 200"), std::string());
        QCOMPARE(sim->control("analog A 1 17"), std::string());
        ProcessStep(ctx(), &panel.main());
        QCOMPARE(sim->control("encoder A 40"), std::string());
        ProcessStep(ctx(), &panel.main());
        QCOMPARE(plot->feed().samples(S::Analog0).back().value, 200.0);
        QCOMPARE(plot->feed().samples(S::Analog1).back().value, 17.0);
        QCOMPARE(plot->feed().samples(S::Encoder).back().value, 40.0);
        QVERIFY(plot->feed().samples(S::Encoder).size() >= 2);
        QVERIFY(plot->feed().samples(S::Position).empty());
        plot->redraw();
        QCOMPARE(plot->line(S::Encoder)->count(), static_cast<int>(plot->feed().samples(S::Encoder).size()));
        plot->close();
    }
};

QTEST_MAIN(TestPlot)
#include "tst_monitor_plot.moc"
