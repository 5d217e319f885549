// What the traffic monitor and the live plot cost while the panel polls a
// KRO against the simulator paced like a real line: the panel's CPU with
// both windows closed, then with both open. The simulator is a process of
// its own, so the CPU figures are the panel's alone.
//   QT_QPA_PLATFORM=offscreen bench_monitor [seconds per phase] [baud]
#include <QElapsedTimer>

#include "PanelBenchRig.h"
#include "kinvora/CStepper.h"
#include "monitor/frmPlot.h"
#include "monitor/frmTrafficMonitor.h"

namespace {

struct Phase {
    double cyclesPerSecond;
    double cpuPercent;
};

Phase poll(benchrig::Panel& panel, double seconds) {
    const benchrig::Panel::Steps run = panel.stepFor(seconds);
    return {run.perSecond(), run.cpuPercent()};
}

void report(const char* what, const Phase& p) {
    std::printf("%-24s %.2f cycles/s, panel CPU %.2f %% of one core\n", what, p.cyclesPerSecond, p.cpuPercent);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int baud = argc > 2 ? std::atoi(argv[2]) : 9600;

    QProcess sim;
    benchrig::startSimulator(sim, QStringLiteral("KRO"), baud);
    benchrig::Panel panel({QStringLiteral("KRO")});
    panel.show(1, QStringLiteral("A"));
    frmMain& main = panel.main();
    // A moving motor, so the plot has something to draw.
    ctx().Stepper->MoveAtConstantSpeed("A", kinvora::eBoard_KRO, 3000);

    std::printf("KRO polled against the simulator at %d baud, %.1f s per phase\n", baud, seconds);
    const Phase closed = poll(panel, seconds);
    report("both closed:", closed);
    main.trafficMonitor()->show();
    report("monitor open:", poll(panel, seconds));
    main.trafficMonitor()->close();
    main.plotWindow()->plot(QStringLiteral("A"), PlotKind::Stepper);
    report("plot open:", poll(panel, seconds));
    main.trafficMonitor()->show();
    const Phase open = poll(panel, seconds);
    report("both open:", open);
    std::printf("added by the two windows: %.2f %% of one core (%zu exchanges listed)\n",
                open.cpuPercent - closed.cpuPercent, main.trafficMonitor()->log().size());
    ctx().Stepper->AxisStop("A");
    panel.finish(sim);
}
