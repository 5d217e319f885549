// Poll cycles of the library alone against the simulator paced like the wire,
// with the chain's timing: the transactions of one refresh of a KRO, VAKT,
// RUNA or DOMA page, as the panel's polls issue them, back to back.
//
//   build/bench/bench_poll_cycle [seconds-per-row] [baud] [board counts...]
//        (defaults: 3 s, 9600 baud, nets of 1, 10 and 58 boards)
//
// Per row: cycles per second; the chain's limit as the boards' bytes per
// cycle at 10 bits a byte (what they send: echo and answer); the line's own
// schedule, which adds what a perfect host cannot avoid (a chain: one byte
// time per board per transaction, as each byte is passed on; a multi-drop
// net: the frame, as a board answers only once it has it whole); and the
// CPU of the polling thread in % of a core (the simulator runs on a thread
// of its own and is not counted).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "SimOnCom1.h"
#include "kinvora/CIOController.h"
#include "kinvora/CStepper.h"
#include "CpuTime.h"
#include "kinvora/Kinvora.h"
#include "kinvora/Variant.h"

using namespace kinvora;
using Seconds = std::chrono::duration<double>;

namespace {

// The bytes of the transactions, from the traffic echo: the frame as
// written, and what the board sends (the echo, a blank unless the echo ends
// in one, the answer, LF).
struct LineBytes {
    long long sent = 0, received = 0, transactions = 0;
    void add(const std::string& request, const std::string& answer) {
        const std::size_t frame = unescapedSize(request);
        const std::size_t echo = frame > 0 ? frame - 1 : 0;
        const bool blank = !answer.empty() && echo > 0 && !request.ends_with(" <LF>");
        sent += static_cast<long long>(frame);
        received += static_cast<long long>(echo + (blank ? 1 : 0) + unescapedSize(answer) + 1);
        ++transactions;
    }
    static std::size_t unescapedSize(const std::string& text) {
        std::size_t size = text.size();
        for (const std::string tag : {"<CR>", "<LF>", "<^C>", "<ESC>"})
            for (auto at = text.find(tag); at != std::string::npos; at = text.find(tag, at + tag.size()))
                size -= tag.size() - 1;
        return size;
    }
};

// One refresh of a page, as the panel's poll issues it.
using Cycle = std::function<void(Kinvora&, const std::string&)>;

void stepperCycle(Kinvora& lib, const std::string& a, bool kro) {
    auto stepper = lib.Stepper();
    int16_t port = 0;
    bool p = false, c = false, h = false, r = false, moving = false, trip = false, cw = false;
    Variant position;
    stepper->GetPort(port, a, kro ? eBoard_KRO : eBoard_VAKT_on_A);
    stepper->ReadStatus(&p, &c, &h, &r, a);
    stepper->MovementStates(moving, trip, cw, a);
    stepper->ReadPosition(position, a);
    bool enable = false, home = false, limitA = false, limitB = false;
    if (kro) stepper->ReadLimitSwitch_for_KRO(nullptr, &enable, nullptr, &home, &limitA, &limitB, a);
    else stepper->ReadLimitSwitch_for_VAKT(&enable, &home, &limitA, &limitB, a);
}

void ioCycle(Kinvora& lib, const std::string& a, bool runa) {
    auto io = lib.IOController();
    int16_t state = 0;
    io->GetInput(state, a);
    for (int16_t channel = 0; channel < 2; ++channel) io->GetAnalogInput(state, a, channel);
    io->GetOutput(state, a);
    if (runa) {
        int32_t n = 0;
        io->GetEncoderPosition(n, a);
        io->GetEncoderSpeed(n, a);
    }
    std::string keys;
    io->GetKeyboardBuffer(keys, a, 16);
    // The page writes back every line of its display box, blank at first.
    const int lines = runa ? 4 : 2, columns = runa ? 20 : 16;
    for (int16_t line = 0; line < lines; ++line) io->WriteLineDisplay(a, line, std::string(columns, ' '));
}

struct Row {
    const char* board;
    Cycle cycle;
};

void measure(const Row& row, sim::Wiring wiring, int boards, int baud, double seconds) {
    // The polled board is at A; the rest of the net is KROs.
    sim::ServerOptions options;
    options.wiring = wiring;
    options.baud = baud;
    std::string list;
    for (int i = 0; i < boards; ++i) {
        const std::string model = i == 0 ? row.board : "KRO";
        if (!list.empty()) list += ',';
        if (wiring == sim::Wiring::RS485) list += std::string(1, static_cast<char>('A' + i)) + "=";
        list += model;
    }
    options.boards = list;
    auto server = test::startSim(options);

    Kinvora lib;
    lib.setCOMPort(1);
    lib.setCOMPortOpen(true);
    LineBytes bytes;
    bool counting = true;
    lib.onDebugComm([&](std::string& request, std::string& answer) {
        if (counting) bytes.add(request, answer);
    });
    row.cycle(lib, "A");  // counted once
    counting = false;

    int cycles = 0;
    const double cpu0 = cpuSeconds(RUSAGE_THREAD);
    const auto start = Clock::now();
    while (Seconds(Clock::now() - start).count() < seconds) {
        row.cycle(lib, "A");
        ++cycles;
    }
    const double elapsed = Seconds(Clock::now() - start).count();
    const double cpu = cpuSeconds(RUSAGE_THREAD) - cpu0;
    const double rate = cycles / elapsed;
    const double byteTime = 10.0 / baud;
    const double boardsLimit = 1.0 / (static_cast<double>(bytes.received) * byteTime);
    const double overhead = wiring == sim::Wiring::RS232 ? static_cast<double>(boards * bytes.transactions)
                                                         : static_cast<double>(bytes.sent);
    const double schedule = 1.0 / ((static_cast<double>(bytes.received) + overhead) * byteTime);
    std::printf("%-5s %-5s %2d boards: %6.2f cycles/s | boards' bytes %3lld/cycle, limit %6.2f, ratio %5.1f %% | "
                "schedule %6.2f, ratio %5.1f %% | CPU %4.1f %%\n",
                row.board, wiring == sim::Wiring::RS232 ? "chain" : "rs485", boards, rate, bytes.received,
                boardsLimit, 100 * rate / boardsLimit, schedule, 100 * rate / schedule, 100 * cpu / elapsed);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    const int baud = argc > 2 ? std::atoi(argv[2]) : 9600;
    std::vector<int> counts;
    for (int i = 3; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {1, 10, 58};
    if (seconds <= 0 || baud <= 0) {
        std::fprintf(stderr, "usage: bench_poll_cycle [seconds-per-row] [baud] [board counts...]\n");
        return 2;
    }
    const Row rows[] = {
        {"KRO", [](Kinvora& lib, const std::string& a) { stepperCycle(lib, a, true); }},
        {"VAKT", [](Kinvora& lib, const std::string& a) { stepperCycle(lib, a, false); }},
        {"RUNA", [](Kinvora& lib, const std::string& a) { ioCycle(lib, a, true); }},
        {"DOMA", [](Kinvora& lib, const std::string& a) { ioCycle(lib, a, false); }},
    };
    std::printf("library poll cycles at %d baud, %.1f s a row\n", baud, seconds);
    for (int boards : counts) {
        if (boards < 1 || boards > 58) continue;
        for (const Row& row : rows) measure(row, sim::Wiring::RS232, boards, baud, seconds);
    }
    for (const Row& row : rows) measure(row, sim::Wiring::RS485, 1, baud, seconds);
    return 0;
}
