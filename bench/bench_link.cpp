// Link benchmark: transactions per second against the unpaced simulator,
// the same loop through a minimal pyserial client, the raw pseudo-terminal
// round trip as the ceiling, the CPU used while a transaction waits 3 s for an
// answer that never comes, and what such a time-out costs the next transaction.
//
//   build/bench/bench_link [seconds-per-loop]
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "Server.h"
#include "CpuTime.h"
#include "kinvora/Kinvora.h"

using namespace kinvora;
using Seconds = std::chrono::duration<double>;

namespace {

std::unique_ptr<sim::Server> startSim(const std::string& boards, sim::Wiring wiring) {
    sim::ServerOptions o;
    o.wiring = wiring;
    o.boards = boards;
    auto server = std::make_unique<sim::Server>(o);
    ::setenv("KINVORA_COM1", server->slavePath().c_str(), 1);
    server->start();
    return server;
}

// Each pass sends "Z" to board A and counts it. Any nonzero result returns 0 at once, so main
// prints a zero rate. The rate divides by the time actually elapsed, which runs past `seconds` by
// the last transaction.
double libraryRate(double seconds) {
    Kinvora lib;
    lib.setCOMPortOpen(true);
    std::string answer;
    long n = 0;
    const auto start = Clock::now();
    while (Seconds(Clock::now() - start).count() < seconds) {
        if (lib.SendCMDEx("A", "Z", "", answer) != 0) {
            std::cerr << "transaction failed\n";
            return 0;
        }
        ++n;
    }
    return n / Seconds(Clock::now() - start).count();
}

// cfmakeraw keeps the terminal layer from echoing or line-buffering, so the figure is the bare
// write/read round trip. A read that returns nothing or fails sets n to -1 and stops the loop,
// which makes the returned rate negative.
double rawRate(const std::string& path, double seconds) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    long n = 0;
    char buf[256];
    const auto start = Clock::now();
    while (Seconds(Clock::now() - start).count() < seconds) {
        // "AZ \n" is written as one 4-byte frame; a short write ends the loop.
        if (::write(fd, "AZ \n", 4) != 4) break;
        // Read until the reply's LF.
        for (bool done = false; !done;) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 3000);
            ssize_t r = ::read(fd, buf, sizeof buf);
            if (r <= 0) { done = true; n = -1; break; }
            // The exchange is done once any byte read so far is a LF, wherever it falls in the
            // chunk.
            for (ssize_t i = 0; i < r; ++i) done |= buf[i] == '\n';
        }
        if (n < 0) break;
        ++n;
    }
    ::close(fd);
    return n / Seconds(Clock::now() - start).count();
}

// The script goes to a fixed file and runs under /usr/bin/python3. The per-second rate is read
// from its output. If the interpreter or its serial module is missing, or a reply times out,
// nothing parses and the result is 0, which main reports as unavailable. reset_input_buffer drops
// any leftover bytes before each frame.
double pyserialRate(const std::string& path, double seconds) {
    const std::string script =
        "import serial, sys, time\n"
        "s = serial.Serial(sys.argv[1], 9600, timeout=3)\n"
        "n = 0; t0 = time.monotonic()\n"
        "while time.monotonic() - t0 < float(sys.argv[2]):\n"
        "    s.reset_input_buffer(); s.write(b'AZ \\n')\n"
        "    if not s.read_until(b'\\n').endswith(b'\\n'): sys.exit(1)\n"
        "    n += 1\n"
        "print(n / (time.monotonic() - t0))\n";
    const std::string file = "/tmp/kinvora_bench_pyserial.py";
    if (FILE* f = std::fopen(file.c_str(), "w")) {
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    const std::string cmd = "/usr/bin/python3 " + file + " " + path + " " + std::to_string(seconds);
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return 0;
    double rate = 0;
    if (std::fscanf(p, "%lf", &rate) != 1) rate = 0;
    ::pclose(p);
    return rate;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    // The three loops run one after another against the same simulator, so they never compete for
    // the line.
    auto chain = startSim("KRO,VAKT,RUNA,DOMA", sim::Wiring::RS232);

    const double lib = libraryRate(seconds);
    const double py = pyserialRate(chain->slavePath(), seconds);
    const double raw = rawRate(chain->slavePath(), seconds);
    std::printf("transactions/s, library (SendCMDEx A Z):   %10.0f\n", lib);
    if (py > 0) {
        std::printf("transactions/s, pyserial client:           %10.0f\n", py);
        std::printf("library / pyserial:                        %10.2f\n", lib / py);
    } else {
        std::printf("transactions/s, pyserial client:           unavailable (/usr/bin/python3 with python3-serial)\n");
    }
    std::printf("round trips/s, raw pseudo-terminal:        %10.0f\n", raw);
    std::printf("library / raw ceiling:                     %10.2f\n", lib / raw);
    // Destroying the chain's server first lets the silent net below set KINVORA_COM1 to its own
    // path.
    chain.reset();

    // An RS485 net with no board at A: the transaction waits its full 3 s.
    auto silent = startSim("B=KRO", sim::Wiring::RS485);
    // This object is built after the silent net exists, so the port it opens is that net's.
    Kinvora waiting;
    waiting.setCOMPortOpen(true);
    std::string answer;
    // RUSAGE_THREAD counts only this thread's CPU, leaving out time spent by any other thread of
    // the process.
    const double cpu0 = cpuSeconds(RUSAGE_THREAD);
    const auto t0 = Clock::now();
    const int32_t code = waiting.SendCMDEx("A", "Z", "", answer);
    const double wall = Seconds(Clock::now() - t0).count();
    const double cpu = cpuSeconds(RUSAGE_THREAD) - cpu0;
    std::printf("3 s wait for no answer: result %d, wall %.2f s, CPU %.4f s (%.3f%% of a core)\n", code, wall,
                cpu, 100.0 * cpu / wall);

    // What a time-out costs the next frame: it waits for the line to be quiet
    // first. Against a present board, after a 3 s and after a 0.2 s time-out.
    for (const float timeout : {3.0f, 0.2f}) {
        // With no board at A, this call spends its whole `timeout`. The B exchange right after
        // shows the cost of that time-out. A second B exchange gives the baseline on a line that
        // is already quiet.
        waiting.SendCMDEx("A", "Z", "", answer, true, true, timeout);
        const auto t1 = Clock::now();
        const int32_t next = waiting.SendCMDEx("B", "Z", "", answer);
        const double after = Seconds(Clock::now() - t1).count();
        const auto t2 = Clock::now();
        waiting.SendCMDEx("B", "Z", "", answer);
        const double clean = Seconds(Clock::now() - t2).count();
        std::printf("next transaction after a %.1f s time-out: result %d, %.1f ms (on a clean line %.1f ms)\n",
                    timeout, next, after * 1e3, clean * 1e3);
    }
    return 0;
}
