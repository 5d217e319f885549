// "Initialize" on a multi-drop (RS485) net against the simulator paced at the
// given baud rate: the whole operation as the panel runs it (scan,
// identification, board models, NET list), with the usual 0.2 s probes and
// with the quick scan, on nets of the given numbers of boards (0 and 3
// unless given; at the first addresses from "A", KRO, VAKT, RUNA and DOMA in
// turn).
//   bench_initialize [baud] [board counts...]
#include <QElapsedTimer>

#include <algorithm>
#include <vector>

#include "PanelBenchRig.h"
#include "shell/modInitialization.h"

namespace {

struct Outcome {
    double seconds;
    std::size_t found;
};

Outcome initialize(benchrig::Panel& panel, bool quick) {
    QElapsedTimer wall;
    wall.start();
    RunInitialization(ctx(), panel.main().netList(), panel.main(), [quick] {
        ctx().iConnectionMode = 1;
        ctx().bQuickScan = quick;
        return false;  // the port is open already
    });
    return {wall.elapsed() / 1000.0, ctx().dicNetList.Count()};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int baud = argc > 1 ? std::atoi(argv[1]) : 9600;
    if (baud <= 0) {
        std::fprintf(stderr, "usage: bench_initialize [baud > 0]\n");
        return 2;
    }
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i) counts.push_back(std::clamp(std::atoi(argv[i]), 0, 58));
    if (counts.empty()) counts = {0, 3};
    std::printf("RS485 Initialize against the simulator at %d baud\n", baud);
    for (const int count : counts) {
        const char* kinds[] = {"KRO", "VAKT", "RUNA", "DOMA"};
        QStringList net;
        for (int i = 0; i < count; ++i) net << QStringLiteral("%1=%2").arg(QChar('A' + i)).arg(kinds[i % 4]);
        const QString boards = net.join(QLatin1Char(','));
        QProcess sim;
        benchrig::startSimulator(sim, boards, baud, QStringLiteral("rs485"));
        {
            benchrig::Panel panel({});
            ctx().bNetReady = false;
            for (const bool quick : {false, true}) {
                const Outcome o = initialize(panel, quick);
                std::printf("%2d boards  %-6s %6.2f s, %zu boards listed\n", count, quick ? "quick" : "usual",
                            o.seconds, o.found);
                std::fflush(stdout);
            }
            ctx().LibObject().setCOMPortOpen(false);
        }
        sim.terminate();
        sim.waitForFinished(2000);
    }
    kinvora::setEventPump(nullptr);
    std::fflush(stdout);
    std::_Exit(0);
}
