// Poll cycles of each board page (KRO, VAKT, RUNA, DOMA) against the
// simulator paced like a real chain, each board alone on its chain and each
// in a process of its own, so the CPU figures are one panel's alone. The
// steppers move at constant speed, so their pages change on every poll.
//
// For each board: refresh cycles per second; the chain's limit counted as the
// bytes the boards send per cycle at 10 bits a byte; the line's own schedule
// (those bytes plus the byte time a board needs to pass each byte on, once
// per transaction); the ratio to each; and the panel's CPU while it polls.
//   bench_page_poll [seconds per board] [baud] [board types...]
// QT_QPA_PLATFORM picks the platform (offscreen unless set: run it under
// Xvfb with QT_QPA_PLATFORM=xcb for a real X server).
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>

#include <cstring>
#include <vector>

#include "PanelBenchRig.h"
#include "kinvora/CStepper.h"

namespace {

struct Board {
    const char* type;
    int mode;  // the page the NET list opens for it
    std::function<void()> BoardHooks::*poll;
};
const Board kBoards[] = {{"KRO", 1, &BoardHooks::PollKRO},
                         {"VAKT", 2, &BoardHooks::PollVAKT},
                         {"RUNA", 3, &BoardHooks::PollRUNA},
                         {"DOMA", 4, &BoardHooks::PollDOMA}};

int measureOne(const Board& board, double seconds, int baud) {
    QProcess sim;
    benchrig::startSimulator(sim, QString::fromLatin1(board.type), baud);
    benchrig::Panel panel({QString::fromLatin1(board.type)});
    benchrig::LineBytes live;
    int cycles = 0;
    ctx().LibObject().onDebugComm([&live](std::string& request, std::string& answer) { live.add(request, answer); });
    auto poll = ctx().boardHooks.*board.poll;
    ctx().boardHooks.*board.poll = [&] {
        poll();
        ++cycles;
    };
    if (board.mode == 1) ctx().Stepper->MoveAtConstantSpeed("A", kinvora::eBoard_KRO, 3000);
    if (board.mode == 2) ctx().Stepper->MoveAtConstantSpeed("A", kinvora::eBoard_VAKT_on_A, 3000);

    panel.show(board.mode, QStringLiteral("A"));  // the switch and its first refresh are not counted
    live = {};
    cycles = 0;
    const benchrig::Panel::Steps run = panel.stepFor(seconds);
    const double rate = cycles / run.seconds;
    const double chain = live.chainLimit(baud, cycles);
    const double schedule = live.scheduleLimit(baud, cycles, 1);
    std::printf("%-4s %6.2f cycles/s  %5.1f transactions, %5.1f board bytes a cycle  "
                "chain limit %6.2f/s (%5.1f %%)  schedule %6.2f/s (%5.1f %%)  panel CPU %.2f %%\n",
                board.type, rate, cycles ? double(live.transactions) / cycles : 0.0,
                cycles ? double(live.received) / cycles : 0.0, chain, chain > 0 ? 100 * rate / chain : 0.0, schedule,
                schedule > 0 ? 100 * rate / schedule : 0.0, run.cpuPercent());
    if (board.mode <= 2) ctx().Stepper->AxisStop("A");
    panel.finish(sim);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int baud = argc > 2 ? std::atoi(argv[2]) : 9600;
    if (!(seconds > 0) || baud <= 0) {
        std::fprintf(stderr, "usage: bench_page_poll [seconds per board > 0] [baud > 0] [KRO|VAKT|RUNA|DOMA...]\n");
        return 2;
    }
    std::vector<const Board*> chosen;
    for (int i = 3; i < argc; ++i) {
        for (const Board& b : kBoards)
            if (std::strcmp(argv[i], b.type) == 0) chosen.push_back(&b);
    }
    // One board alone: the child's work.
    if (argc == 4 && chosen.size() == 1 && qEnvironmentVariableIsSet("KINVORA_BENCH_CHILD")) {
        QApplication app(argc, argv);
        return measureOne(*chosen.front(), seconds, baud);
    }
    if (chosen.empty())
        for (const Board& b : kBoards) chosen.push_back(&b);

    std::printf("%s platform, simulated chain at %d baud, %.1f s per board, each board alone on its chain\n",
                qgetenv("QT_QPA_PLATFORM").constData(), baud, seconds);
    std::fflush(stdout);
    qputenv("KINVORA_BENCH_CHILD", "1");
    int failures = 0;
    for (const Board* b : chosen) {
        const pid_t child = ::fork();
        if (child == 0) {
            const std::string secondsText = std::to_string(seconds), baudText = std::to_string(baud);
            ::execl("/proc/self/exe", argv[0], secondsText.c_str(), baudText.c_str(), b->type, nullptr);
            std::_Exit(127);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "%s: the measuring process failed\n", b->type);
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
