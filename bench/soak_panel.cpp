// A long run of the panel against the simulator: it polls a KRO and a RUNA,
// switching between them, while random operator actions arrive (any action
// code of the board on screen, stop all, board switches). Prints resident
// memory, open descriptors and CPU at the start, every minute and at the end.
//   QT_QPA_PLATFORM=offscreen soak_panel [minutes] [baud]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "models/Boards.h"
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

long residentKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

long openDescriptors() { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(); }

void report(const char* when, double minutes, double cpu, double wall, long steps) {
    std::printf("%-6s %6.1f min  RSS %6ld KiB  fds %3ld  CPU %.2f %% of one core  %ld steps\n", when, minutes,
                residentKiB(), openDescriptors(), wall > 0 ? 100.0 * cpu / wall : 0.0, steps);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double minutes = argc > 1 ? std::atof(argv[1]) : 30.0;
    const int baud = argc > 2 ? std::atoi(argv[2]) : 9600;

    QProcess sim;
    sim.start(QStringLiteral(KINVORA_SIM_EXE), {"--net", "rs232", "--boards", "KRO,RUNA", "--baud", QString::number(baud)});
    if (!sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "soak_panel: the simulator did not start\n");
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
    const char* types[] = {"KRO", "RUNA"};
    for (int i = 0; i < 2; ++i) {
        const QString a(QChar('A' + i));
        auto m = CreateBoardModel(QString::fromLatin1(types[i]));
        m->setBoardAddress(a);
        m->InitBoard();
        Boards.Add(a, std::move(m));
        gdicNetList.Add(a.toStdString(), types[i]);
    }
    gbNetReady = true;

    auto* random = QRandomGenerator::global();
    auto switchTo = [](int mode) {
        RequestedBoard = {mode, mode == 1 ? QStringLiteral("A") : QStringLiteral("B")};
        gbBoardChange = true;
    };
    switchTo(1);
    std::printf("soak: KRO and RUNA at %d baud for %.1f min\n", baud, minutes);
    QElapsedTimer wall;
    wall.start();
    const double cpuStart = cpuSeconds();
    long steps = 0;
    report("start", 0, 0, 0, 0);
    double nextReport = 60;
    while (wall.elapsed() < minutes * 60000) {
        // About one gesture per second of polling.
        if (random->bounded(30) == 0) {
            const int pick = static_cast<int>(random->bounded(100));
            if (pick < 5) switchTo(SelectedBoard.Mode == 1 ? 3 : 1);
            else if (pick < 10) PendingAction = -1;  // stop all
            else if (SelectedBoard.Mode == 1) PendingAction = static_cast<int16_t>(1 + random->bounded(49));
            else PendingAction = static_cast<int16_t>(100 + random->bounded(50));
        }
        ProcessStep();
        pump.deliverPending();
        ++steps;
        const double seconds = wall.elapsed() / 1000.0;
        if (seconds >= nextReport) {
            report("", seconds / 60, cpuSeconds() - cpuStart, seconds, steps);
            nextReport += 60;
        }
    }
    const double seconds = wall.elapsed() / 1000.0;
    report("end", seconds / 60, cpuSeconds() - cpuStart, seconds, steps);
    LibObject().setCOMPortOpen(false);
    kinvora::setEventPump(nullptr);
    sim.closeWriteChannel();
    sim.waitForFinished(2000);
    std::fflush(stdout);
    std::_Exit(0);
}
