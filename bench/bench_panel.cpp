// CPU used by the panel: 10 s idle after start-up, and the mini terminal's
// command sent 200 times back to back, against the simulator (a process of
// its own, so the figures are the panel's alone).
//   QT_QPA_PLATFORM=offscreen bench_panel [idle seconds] [sends] [simulator baud, 0 = unpaced]
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "shell/QtEventPump.h"
#include "PanelRun.h"
#include "CpuTime.h"
#include "shell/Settings.h"
#include "SubMain.h"
#include "shell/frmMain.h"
#include "shell/frmMiniTerminal.h"
#include "shell/modProcess.h"


int main(int argc, char** argv) {
    // Must be set before QApplication is built, as the platform is chosen then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 10;
    const int sends = argc > 2 ? std::atoi(argv[2]) : 200;
    // The baud stays text and goes to the simulator as given; "0" leaves it unpaced.
    const QString baud = argc > 3 ? QString::fromLatin1(argv[3]) : QStringLiteral("0");

    QProcess sim;
    sim.start(QStringLiteral(KINVORA_SIM_EXE), {"--net", "rs232", "--boards", "KRO,VAKT,RUNA,DOMA", "--baud", baud});
    if (!sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "bench_panel: the simulator did not start\n");
        return 1;
    }
    // The simulator's first output line is its pseudo-terminal, which KINVORA_COM1 makes port 1
    // open.
    const QByteArray pty = sim.readLine().trimmed();
    qputenv("KINVORA_COM1", pty);

    QTemporaryDir dir;
    // Settings are written to the temporary directory, so the run neither reads nor changes the
    // user's own.
    SetSettingsFile(dir.filePath(QStringLiteral("settings.ini")));
    QtEventPump pump;
    kinvora::setEventPump(&pump);
    frmMain::setEndProcess([] {});

    // Start-up as the program does it.
    QElapsedTimer wall;
    wall.start();
    const double cpuStart = cpuSeconds();
    frmMain main(ctx());
    main.show();
    QLineEdit* txtCMDTx = main.miniTerminal()->txtCMDTx();
    QLineEdit* txtCMDRx = main.miniTerminal()->txtCMDRx();
    // Events queued during start-up are delivered here so their cost counts toward start-up.
    pump.deliverPending();
    const double startupCpu = cpuSeconds() - cpuStart;
    const double startupMs = wall.elapsed();

    // Idle: the main loop with nothing to do.
    const double idleStart = cpuSeconds();
    // After idleSeconds the flag is set and RunMainLoop returns; the flag is cleared afterwards so
    // it does not carry into the sends.
    QTimer::singleShot(idleSeconds * 1000, Qt::PreciseTimer, [] { ctx().bExitRequest = true; });
    wall.restart();
    RunMainLoop(ctx(), &main);
    const double idleCpu = cpuSeconds() - idleStart;
    const double idleWall = wall.elapsed() / 1000.0;
    ctx().bExitRequest = false;

    // The mini terminal's command to board A, back to back.
    ctx().LibObject().setCOMPort(1);
    ctx().LibObject().setCOMPortOpen(true);
    ctx().SelectedBoard = {1, QStringLiteral("A")};
    txtCMDTx->setText(QStringLiteral("X"));
    int failures = 0;
    const double sendStart = cpuSeconds();
    wall.restart();
    for (int i = 0; i < sends; ++i) {
        // Each send sets the pending action and runs one ProcessStep, then delivers its events, so
        // every exchange finishes before the next.
        ctx().PendingAction = kActionMiniTerminalSend;
        ProcessStep(ctx(), &main);
        pump.deliverPending();
        // A send counts as failed when the reply field begins with "error n. ".
        if (txtCMDRx->text().startsWith(QStringLiteral("error n. "))) ++failures;
    }
    const double sendCpu = cpuSeconds() - sendStart;
    const double sendWall = wall.elapsed() / 1000.0;
    ctx().LibObject().setCOMPortOpen(false);

    std::printf("start-up:      %.3f s CPU, %.0f ms wall\n", startupCpu, startupMs);
    std::printf("idle:          %.3f s CPU in %.1f s (%.2f %% of one core)\n", idleCpu, idleWall,
                100.0 * idleCpu / idleWall);
    std::printf("mini terminal: simulator at %s baud\n", qPrintable(baud));
    std::printf("mini terminal: %d sends, %d failed, %.3f s CPU, %.3f s wall (%.2f ms per exchange)\n", sends,
                failures, sendCpu, sendWall, 1000.0 * sendWall / sends);
    std::printf("last answer:   \"%s\"\n", qPrintable(txtCMDRx->text()));
    kinvora::setEventPump(nullptr);
    sim.terminate();
    sim.waitForFinished(2000);
    // Output is flushed by hand because _Exit skips destructors and stdio cleanup; the status is 1
    // if any send failed.
    std::fflush(stdout);
    std::_Exit(failures == 0 ? 0 : 1);
}
