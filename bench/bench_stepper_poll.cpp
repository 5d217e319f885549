// Poll cycles of the stepper pages against the simulator paced like a real
// line: cycles per second for a KRO and a VAKT on screen, the wire limit of
// the same transactions (their bytes at 10 bits each), the ratio, and the
// panel's CPU while it polls. The simulator is a process of its own, so the
// CPU figures are the panel's alone.
//   QT_QPA_PLATFORM=offscreen bench_stepper_poll [seconds per board] [baud]
#include <QLabel>

#include "PanelBenchRig.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    const int baud = argc > 2 ? std::atoi(argv[2]) : 9600;

    QProcess sim;
    benchrig::startSimulator(sim, QStringLiteral("KRO,VAKT"), baud);
    benchrig::Panel panel({QStringLiteral("KRO"), QStringLiteral("VAKT")});
    benchrig::LineBytes traffic;
    bool counting = false;
    ctx().LibObject().onDebugComm([&](std::string& request, std::string& answer) {
        if (counting) traffic.add(request, answer);
    });

    std::printf("simulator at %d baud, %.1f s per board\n", baud, seconds);
    const char* types[] = {"KRO", "VAKT"};
    for (int b = 0; b < 2; ++b) {
        const QString address(QChar('A' + b));
        panel.show(b + 1, address);
        panel.main().findChild<QLabel*>(QStringLiteral("lblBoardAddress"))->setText(QStringLiteral(" ") + address);
        // The bytes of one poll, counted once.
        traffic = {};
        counting = true;
        panel.step();
        counting = false;

        const benchrig::Panel::Steps run = panel.stepFor(seconds);
        const int cycles = run.cycles;
        const double elapsed = run.seconds;
        const double rate = run.perSecond();
        const double cpu = run.cpu;
        const double lineLimit = traffic.wireLimit(baud, 1);
        std::printf("%s: %d cycles in %.2f s = %.2f cycles/s (%lld transactions each)\n", types[b], cycles, elapsed,
                    rate, traffic.transactions);
        std::printf("  bytes per cycle: host %lld, boards %lld\n", traffic.sent, traffic.received);
        if (baud > 0) std::printf("  wire limit: %.2f cycles/s; measured / limit = %.3f\n", lineLimit, rate / lineLimit);
        else std::printf("  unpaced: no wire limit; panel CPU per cycle %.3f ms\n", 1000.0 * cpu / cycles);
        std::printf("  panel CPU %.3f s in %.2f s = %.2f %% of one core\n", cpu, elapsed, 100.0 * cpu / elapsed);
    }
    panel.finish(sim);
}
