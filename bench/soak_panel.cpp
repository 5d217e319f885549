// A long run of the panel against the simulator: it polls a KRO and a RUNA,
// switching between them, while random operator actions arrive (any action
// code of the board on screen, stop all, board switches). Prints resident
// memory, open descriptors and CPU at the start, every minute and at the end.
//   QT_QPA_PLATFORM=offscreen soak_panel [minutes] [baud]
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include "PanelBenchRig.h"

namespace {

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
    benchrig::startSimulator(sim, QStringLiteral("KRO,RUNA"), baud);
    benchrig::Panel panel({QStringLiteral("KRO"), QStringLiteral("RUNA")}, true);

    auto* random = QRandomGenerator::global();
    auto switchTo = [](int mode) {
        ctx().RequestedBoard = {mode, mode == 1 ? QStringLiteral("A") : QStringLiteral("B")};
        ctx().bBoardChange = true;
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
            if (pick < 5) switchTo(ctx().SelectedBoard.Mode == 1 ? 3 : 1);
            else if (pick < 10) ctx().PendingAction = -1;  // stop all
            else if (ctx().SelectedBoard.Mode == 1) ctx().PendingAction = static_cast<int16_t>(1 + random->bounded(49));
            else ctx().PendingAction = static_cast<int16_t>(100 + random->bounded(50));
        }
        panel.step();
        ++steps;
        const double seconds = wall.elapsed() / 1000.0;
        if (seconds >= nextReport) {
            report("", seconds / 60, cpuSeconds() - cpuStart, seconds, steps);
            nextReport += 60;
        }
    }
    const double seconds = wall.elapsed() / 1000.0;
    report("end", seconds / 60, cpuSeconds() - cpuStart, seconds, steps);
    panel.finish(sim);
}
