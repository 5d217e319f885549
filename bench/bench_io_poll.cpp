// Refresh rate of the I/O pages: a RUNA and then a DOMA on screen, the main
// loop's step run back to back against the simulator (a process of its own,
// paced at the given baud rate, so the CPU figures are the panel's alone).
// For each board: refresh cycles per second, the wire limit of one cycle's
// transactions (every byte of its frames and replies, 10 bits each at the
// baud rate: a board answers once its frame is through, so on the line the
// two follow each other), the ratio of the two, and the panel's CPU while it
// refreshes.
//   QT_QPA_PLATFORM=offscreen bench_io_poll [seconds per board] [sim baud]
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kinvora/Kinvora.h"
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

std::string unescape(const std::string& text) {
    std::string out = text;
    for (const char* tag : {"<CR>", "<LF>", "<^C>", "<ESC>"}) {
        for (auto at = out.find(tag); at != std::string::npos; at = out.find(tag, at + 1))
            out.replace(at, std::string(tag).size(), "x");
    }
    return out;
}

// Bytes of one exchange: the frame written, and the reply (the echo of the
// frame without its LF, a space unless the echo ends in one, the answer, LF).
struct Traffic {
    long long sent = 0;
    long long received = 0;
    long long transactions = 0;
    void add(const std::string& request, const std::string& answer) {
        const std::string frame = unescape(request);
        const std::string a = unescape(answer);
        const std::size_t echo = frame.empty() ? 0 : frame.size() - 1;
        const bool gap = !a.empty() && echo > 0 && frame[echo - 1] != ' ';
        sent += static_cast<long long>(frame.size());
        received += static_cast<long long>(echo + (gap ? 1 : 0) + a.size() + 1);
        ++transactions;
    }
};

struct Figures {
    int cycles = 0;
    double wall = 0, cpu = 0;
    Traffic traffic;
};

Figures refresh(int mode, const QString& address, double seconds, Traffic& live, int& cycles) {
    RequestedBoard = {mode, address};
    gbBoardReady = false;
    gbBoardChange = true;
    ProcessStep();  // the switch (and its first refresh) is not counted
    QCoreApplication::processEvents();
    live = Traffic{};
    cycles = 0;
    QElapsedTimer wall;
    const double cpuStart = cpuSeconds();
    wall.start();
    while (wall.elapsed() < seconds * 1000) {
        ProcessStep();
        QCoreApplication::processEvents();
    }
    Figures f;
    f.wall = wall.elapsed() / 1000.0;
    f.cpu = cpuSeconds() - cpuStart;
    f.cycles = cycles;
    f.traffic = live;
    return f;
}

void print(const char* board, const Figures& f, int baud, int transactionsPerCycle) {
    const double perSecond = f.cycles / f.wall;
    const double bytesPerCycle = f.cycles ? double(f.traffic.received) / f.cycles : 0;
    const double sentPerCycle = f.cycles ? double(f.traffic.sent) / f.cycles : 0;
    const double wireBytes = bytesPerCycle + sentPerCycle;
    const double limit = wireBytes > 0 ? baud / (10.0 * wireBytes) : 0;
    std::printf("%s: %d refresh cycles in %.2f s = %.2f cycles/s; %.1f transactions per cycle (expected %d)\n",
                board, f.cycles, f.wall, perSecond, f.cycles ? double(f.traffic.transactions) / f.cycles : 0.0,
                transactionsPerCycle);
    std::printf("%s: %.1f bytes out and %.1f bytes back per cycle = %.3f s on the wire at %d baud; "
                "wire limit %.2f cycles/s; ratio %.1f %%\n",
                board, sentPerCycle, bytesPerCycle, wireBytes * 10.0 / baud, baud, limit,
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
    sim.start(QStringLiteral(KINVORA_SIM_EXE),
              {"--net", "rs232", "--boards", "RUNA,DOMA", "--baud", QString::number(baud)});
    if (!sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "bench_io_poll: the simulator did not start\n");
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

    Traffic live;
    int cycles = 0;
    LibObject().onDebugComm([&live](std::string& request, std::string& answer) { live.add(request, answer); });
    auto pollRUNA = gBoardHooks.PollRUNA;
    auto pollDOMA = gBoardHooks.PollDOMA;
    gBoardHooks.PollRUNA = [&] { pollRUNA(); ++cycles; };
    gBoardHooks.PollDOMA = [&] { pollDOMA(); ++cycles; };

    LibObject().setCOMPort(1);
    LibObject().setCOMPortOpen(true);
    const char* kinds[] = {"RUNA", "DOMA"};
    const char* addresses[] = {"A", "B"};
    for (int i = 0; i < 2; ++i) {
        auto model = CreateBoardModel(QString::fromLatin1(kinds[i]));
        model->setBoardAddress(QString::fromLatin1(addresses[i]));
        Boards.Add(QString::fromLatin1(addresses[i]), std::move(model));
    }
    gbNetReady = true;

    std::printf("simulator at %d baud, 8N1; %.1f s per board\n", baud, seconds);
    const Figures runa = refresh(3, QStringLiteral("A"), seconds, live, cycles);
    print("RUNA", runa, baud, 11);
    const Figures doma = refresh(4, QStringLiteral("B"), seconds, live, cycles);
    print("DOMA", doma, baud, 7);

    LibObject().setCOMPortOpen(false);
    kinvora::setEventPump(nullptr);
    sim.closeWriteChannel();
    sim.waitForFinished(2000);
    std::fflush(stdout);
    std::_Exit(0);
}
