// Simulator pacing: how closely the simulator's --baud holds to the wire.
//
//   build/bench/bench_sim_pacing [baud...]        (default: 9600 115200)
//
// For each rate, against a paced KRO alone on a chain, and alone on a
// multi-drop net:
//   - one transaction (frame "AX", the 16-byte parameter reply), 200 times:
//     mean and worst time against the line's schedule: on a chain the echo
//     runs while the frame is sent, so the reply's 16 bytes and one byte time
//     for the board; on a multi-drop net the frame's 3 bytes, then the reply's;
//   - a burst of 200 such frames written at once: the time until the last
//     reply is in, against the schedule (the replies follow each other
//     without a gap once the first frame is through);
//   - library transactions ("AZ" through SendCMDEx) back to back per second,
//     against the schedule of their bytes;
//   - the process's CPU (client and simulator) during the burst, in % of a core.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Server.h"
#include "SimOnCom1.h"
#include "CpuTime.h"
#include "kinvora/Kinvora.h"

using namespace kinvora;
using Seconds = std::chrono::duration<double>;

namespace {

int openRaw(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

// Reads until `lines` LFs have come, or 60 s pass.
std::size_t readLines(int fd, int lines) {
    std::size_t bytes = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char buf[4096];
    while (lines > 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) continue;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) continue;
        bytes += static_cast<std::size_t>(n);
        lines -= static_cast<int>(std::count(buf, buf + n, '\n'));
    }
    return bytes;
}

void bench(int baud, sim::Wiring wiring) {
    const double byteTime = 10.0 / baud;
    const bool chain = wiring == sim::Wiring::RS232;
    sim::ServerOptions options;
    options.wiring = wiring;
    options.boards = chain ? "KRO" : "A=KRO";
    options.baud = baud;
    auto server = test::startSim(options);
    const int fd = openRaw(server->slavePath());
    const std::string frame = "AX\n";
    std::printf("%d baud (%.3f ms a byte), %s\n", baud, byteTime * 1e3,
                chain ? "chain of one board" : "multi-drop, one board");
    // What a transaction adds to its reply's bytes on this line.
    const auto schedule = [&](std::size_t frameBytes, std::size_t replyBytes) {
        return static_cast<double>(replyBytes + (chain ? 1 : frameBytes)) * byteTime;
    };

    // One transaction at a time.
    const std::size_t replyBytes = [&] {
        (void)!::write(fd, frame.data(), frame.size());
        return readLines(fd, 1);
    }();
    const double wire = schedule(frame.size(), replyBytes);
    double total = 0, worst = 0;
    const int rounds = 200;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        (void)!::write(fd, frame.data(), frame.size());
        readLines(fd, 1);
        const double took = Seconds(std::chrono::steady_clock::now() - start).count();
        total += took;
        worst = std::max(worst, took);
    }
    std::printf("  one transaction (%zu + %zu bytes): mean %.3f ms, worst %.3f ms, schedule %.3f ms, mean/schedule %.3f\n",
                frame.size(), replyBytes, total / rounds * 1e3, worst * 1e3, wire * 1e3, total / rounds / wire);

    // A burst: the line in both directions kept busy.
    std::string burst;
    for (int i = 0; i < rounds; ++i) burst += frame;
    const double cpuBefore = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    (void)!::write(fd, burst.data(), burst.size());
    const std::size_t bytes = readLines(fd, rounds);
    const double took = Seconds(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuBefore;
    const double burstWire = schedule(frame.size(), bytes);
    std::printf("  burst of %d frames (%zu reply bytes): %.3f s, schedule %.3f s, ratio %.4f, CPU %.1f%% of a core\n",
                rounds, bytes, took, burstWire, took / burstWire, cpu / took * 100.0);
    ::close(fd);

    // Through the library, back to back.
    Kinvora lib;
    lib.setCOMPort(1);
    lib.setCOMPortOpen(true);
    std::string answer;
    lib.SendCMDEx("A", "Z", "", answer);
    const double txWire = schedule(std::string("AZ \n").size(), std::string("AZ ").size() + answer.size() + 1);
    int done = 0;
    const auto libStart = std::chrono::steady_clock::now();
    while (Seconds(std::chrono::steady_clock::now() - libStart).count() < 2.0) {
        if (lib.SendCMDEx("A", "Z", "", answer) == 0) ++done;
    }
    const double rate = done / Seconds(std::chrono::steady_clock::now() - libStart).count();
    std::printf("  library transactions: %.1f/s, schedule's limit %.1f/s, ratio %.3f\n", rate, 1.0 / txWire,
                rate * txWire);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> rates;
    for (int i = 1; i < argc; ++i) rates.push_back(std::atoi(argv[i]));
    if (rates.empty()) rates = {9600, 115200};
    for (int baud : rates) {
        if (baud <= 0) {
            std::fprintf(stderr, "usage: bench_sim_pacing [baud...]\n");
            return 2;
        }
        bench(baud, sim::Wiring::RS232);
        bench(baud, sim::Wiring::RS485);
    }
    return 0;
}
