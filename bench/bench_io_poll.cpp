// Refresh rate of the I/O pages: a RUNA and then a DOMA on screen, the main
// loop's step run back to back against the simulator (a process of its own,
// paced at the given baud rate, so the CPU figures are the panel's alone).
// For each board: refresh cycles per second, the wire limit of one cycle's
// transactions (every byte of its frames and replies, 10 bits each at the
// baud rate: a board answers once its frame is through, so on the line the
// two follow each other), the ratio of the two, and the panel's CPU while it
// refreshes.
//   QT_QPA_PLATFORM=offscreen bench_io_poll [seconds per board] [sim baud]
#include <QElapsedTimer>

#include "PanelBenchRig.h"

namespace {

struct Figures {
    int cycles = 0;
    double wall = 0, cpu = 0;
    benchrig::LineBytes traffic;
};

Figures refresh(benchrig::Panel& panel, int mode, const QString& address, double seconds,
                benchrig::LineBytes& live, int& cycles) {
    panel.show(mode, address);  // the switch (and its first refresh) is not counted
    live = {};
    cycles = 0;
    QElapsedTimer wall;
    const double cpuStart = benchrig::cpuSeconds();
    wall.start();
    while (wall.elapsed() < seconds * 1000) panel.step();
    Figures f;
    f.wall = wall.elapsed() / 1000.0;
    f.cpu = benchrig::cpuSeconds() - cpuStart;
    f.cycles = cycles;
    f.traffic = live;
    return f;
}

void print(const char* board, const Figures& f, int baud, int transactionsPerCycle) {
    const double perSecond = f.cycles / f.wall;
    const double bytesPerCycle = f.cycles ? double(f.traffic.received) / f.cycles : 0;
    const double sentPerCycle = f.cycles ? double(f.traffic.sent) / f.cycles : 0;
    const double limit = f.traffic.wireLimit(baud, f.cycles);
    std::printf("%s: %d refresh cycles in %.2f s = %.2f cycles/s; %.1f transactions per cycle (expected %d)\n",
                board, f.cycles, f.wall, perSecond, f.cycles ? double(f.traffic.transactions) / f.cycles : 0.0,
                transactionsPerCycle);
    std::printf("%s: %.1f bytes out and %.1f bytes back per cycle = %.3f s on the wire at %d baud; "
                "wire limit %.2f cycles/s; ratio %.1f %%\n",
                board, sentPerCycle, bytesPerCycle, (sentPerCycle + bytesPerCycle) * 10.0 / baud, baud, limit,
                limit > 0 ? 100.0 * perSecond / limit : 0.0);
    std::printf("%s: panel CPU %.3f s in %.2f s = %.2f %% of one core\n", board, f.cpu, f.wall,
                100.0 * f.cpu / f.wall);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    const int baud = argc > 2 ? std::atoi(argv[2]) : 9600;
    if (!(seconds > 0) || baud <= 0) {
        std::fprintf(stderr, "usage: bench_io_poll [seconds per board > 0] [sim baud > 0]\n");
        return 2;
    }

    QProcess sim;
    benchrig::startSimulator(sim, QStringLiteral("RUNA,DOMA"), baud);
    benchrig::Panel panel({QStringLiteral("RUNA"), QStringLiteral("DOMA")});
    benchrig::LineBytes live;
    int cycles = 0;
    ctx().LibObject().onDebugComm([&live](std::string& request, std::string& answer) { live.add(request, answer); });
    auto pollRUNA = ctx().boardHooks.PollRUNA;
    auto pollDOMA = ctx().boardHooks.PollDOMA;
    ctx().boardHooks.PollRUNA = [&] { pollRUNA(); ++cycles; };
    ctx().boardHooks.PollDOMA = [&] { pollDOMA(); ++cycles; };

    std::printf("simulator at %d baud, 8N1; %.1f s per board\n", baud, seconds);
    print("RUNA", refresh(panel, 3, QStringLiteral("A"), seconds, live, cycles), baud, 11);
    print("DOMA", refresh(panel, 4, QStringLiteral("B"), seconds, live, cycles), baud, 7);
    panel.finish(sim);
}
