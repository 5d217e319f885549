// Poll cycles of the stepper pages against the simulator paced like a real
// line: cycles per second for a KRO and a VAKT on screen, the wire limit of
// the same transactions (their bytes at 10 bits each), the ratio, and the
// panel's CPU while it polls. The simulator is a process of its own, so the
// CPU figures are the panel's alone.
//   QT_QPA_PLATFORM=offscreen bench_stepper_poll [seconds per board] [baud]
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "models/Boards.h"
#include "pages/BoardPages.h"
#include "pages/modBoardSwitch.h"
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

// The bytes of one poll on the line: the host's frames and the boards'
// replies (the frame's echo, a blank unless the echo ends in one, the answer
// and LF), rebuilt from the library's traffic echo.
struct Traffic {
    std::size_t hostBytes = 0, boardBytes = 0;
    int transactions = 0;
};

// The echo writes LF as "<LF>".
std::string unescape(std::string text) {
    for (std::size_t at; (at = text.find("<LF>")) != std::string::npos;) text.replace(at, 4, "\n");
    return text;
}

void show(const QString& address, int mode, frmMain& main) {
    RequestedBoard = {mode, address};
    gbBoardChange = true;
    ProcessStep();
    main.findChild<QLabel*>(QStringLiteral("lblBoardAddress"))->setText(QStringLiteral(" ") + address);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    const int baud = argc > 2 ? std::atoi(argv[2]) : 9600;

    QProcess sim;
    sim.start(QStringLiteral(KINVORA_SIM_EXE),
              {"--net", "rs232", "--boards", "KRO,VAKT", "--baud", QString::number(baud)});
    if (!sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "bench_stepper_poll: the simulator did not start\n");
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
    const char* types[] = {"KRO", "VAKT"};
    for (int i = 0; i < 2; ++i) {
        const QString a(QChar('A' + i));
        auto m = CreateBoardModel(QString::fromLatin1(types[i]));
        m->setBoardAddress(a);
        Boards.Add(a, std::move(m));
        gdicNetList.Add(a.toStdString(), types[i]);
    }
    gbNetReady = true;

    Traffic traffic;
    bool counting = false;
    LibObject().onDebugComm([&](std::string& request, std::string& answer) {
        if (!counting) return;
        const std::string frame = unescape(request);
        std::string reply = frame.substr(0, frame.size() - (frame.ends_with('\n') ? 1 : 0));
        const std::string text = unescape(answer);
        if (!text.empty()) reply += (reply.ends_with(' ') ? "" : " ") + text;
        reply += '\n';
        traffic.hostBytes += frame.size();
        traffic.boardBytes += reply.size();
        ++traffic.transactions;
    });

    std::printf("simulator at %d baud, %.1f s per board\n", baud, seconds);
    for (int b = 0; b < 2; ++b) {
        show(QString(QChar('A' + b)), b + 1, main);
        pump.deliverPending();
        traffic = {};
        counting = true;
        ProcessStep();
        counting = false;
        pump.deliverPending();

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
        const double rate = cycles / elapsed;
        const double cpu = cpuSeconds() - cpuStart;
        // The simulator paces both directions: a frame goes out before its reply comes back.
        const double lineLimit = baud / 10.0 / (traffic.hostBytes + traffic.boardBytes);
        std::printf("%s: %d cycles in %.2f s = %.2f cycles/s (%d transactions each)\n", types[b], cycles, elapsed,
                    rate, traffic.transactions);
        std::printf("  bytes per cycle: host %zu, boards %zu\n", traffic.hostBytes, traffic.boardBytes);
        if (baud > 0) std::printf("  wire limit: %.2f cycles/s; measured / limit = %.3f\n", lineLimit, rate / lineLimit);
        else std::printf("  unpaced: no wire limit; panel CPU per cycle %.3f ms\n", 1000.0 * cpu / cycles);
        std::printf("  panel CPU %.3f s in %.2f s = %.2f %% of one core\n", cpu, elapsed, 100.0 * cpu / elapsed);
    }
    LibObject().setCOMPortOpen(false);
    kinvora::setEventPump(nullptr);
    sim.closeWriteChannel();
    sim.waitForFinished(2000);
    std::fflush(stdout);
    std::_Exit(0);
}
