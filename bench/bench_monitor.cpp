// What the traffic monitor and the live plot cost while the panel polls a
// KRO against the simulator paced like a real line: the panel's CPU with
// both windows closed, then with both open. The simulator is a process of
// its own, so the CPU figures are the panel's alone.
//   QT_QPA_PLATFORM=offscreen bench_monitor [seconds per phase] [baud]
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include "models/Boards.h"
#include "monitor/frmPlot.h"
#include "monitor/frmTrafficMonitor.h"
#include "pages/BoardPages.h"
#include "shell/QtEventPump.h"
#include "shell/RunState.h"
#include "shell/Settings.h"
#include "shell/frmMain.h"
#include "shell/modProcess.h"

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Phase {
    double cyclesPerSecond;
    double cpuPercent;
};

Phase poll(double seconds, QtEventPump& pump) {
    int cycles = 0;
    QElapsedTimer wall;
    const double cpuStart = cpuSeconds();
    wall.start();
    while (wall.elapsed() < seconds * 1000) {
        ProcessStep();
        pump.deliverPending();
        ++cycles;
    }
    const double elapsed = wall.elapsed() / 1000.0;
    return {cycles / elapsed, 100.0 * (cpuSeconds() - cpuStart) / elapsed};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int baud = argc > 2 ? std::atoi(argv[2]) : 9600;

    QProcess sim;
    sim.start(QStringLiteral(KINVORA_SIM_EXE), {"--net", "rs232", "--boards", "KRO", "--baud", QString::number(baud)});
    if (!sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "bench_monitor: the simulator did not start\n");
        return 1;
    }
    qputenv("KINVORA_COM1", sim.readLine().trimmed());
    QTemporaryDir dir;
    SetSettingsFile(dir.filePath(QStringLiteral("settings.ini")));
    QtEventPump pump;
    kinvora::setEventPump(&pump);
    frmMain::setEndProcess([] {});
    frmMain main;
    main.show();
    BindBoardPages(main);
    LibObject().setCOMPort(1);
    LibObject().setCOMPortOpen(true);
    auto model = CreateBoardModel(QStringLiteral("KRO"));
    model->setBoardAddress(QStringLiteral("A"));
    Boards.Add(QStringLiteral("A"), std::move(model));
    gdicNetList.Add("A", "KRO");
    gbNetReady = true;
    RequestedBoard = {1, QStringLiteral("A")};
    gbBoardChange = true;
    ProcessStep();
    // A moving motor, so the plot has something to draw.
    gStepper->MoveAtConstantSpeed("A", kinvora::eBoard_KRO, 3000);

    std::printf("KRO polled against the simulator at %d baud, %.1f s per phase\n", baud, seconds);
    auto report = [](const char* what, const Phase& p) {
        std::printf("%-24s %.2f cycles/s, panel CPU %.2f %% of one core\n", what, p.cyclesPerSecond, p.cpuPercent);
    };
    const Phase closed = poll(seconds, pump);
    report("both closed:", closed);
    main.trafficMonitor()->show();
    report("monitor open:", poll(seconds, pump));
    main.trafficMonitor()->close();
    main.plotWindow()->plot(QStringLiteral("A"), frmPlot::Kind::Stepper);
    report("plot open:", poll(seconds, pump));
    main.trafficMonitor()->show();
    const Phase open = poll(seconds, pump);
    report("both open:", open);
    std::printf("added by the two windows: %.2f %% of one core (%zu exchanges listed)\n",
                open.cpuPercent - closed.cpuPercent, main.trafficMonitor()->log().size());
    gStepper->AxisStop("A");
    LibObject().setCOMPortOpen(false);
    kinvora::setEventPump(nullptr);
    sim.closeWriteChannel();
    sim.waitForFinished(2000);
    std::fflush(stdout);
    std::_Exit(0);
}
