// Remote ports: library transactions per second through ser2net (raw
// tcp:// and telnet rfc2217://, on loopback) against the simulator's
// pseudo-terminal reached directly, with the line unpaced and paced at 9600
// baud. Needs Debian's ser2net.
//
//   build/bench/bench_remote [seconds-per-loop]
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "Ser2netProcess.h"
#include "Server.h"
#include "kinvora/Kinvora.h"

using namespace kinvora;
using Seconds = std::chrono::duration<double>;

namespace {

// Transactions per second on port 1, or 0 when one failed.
double rate(const std::string& device, double seconds) {
    ::setenv("KINVORA_COM1", device.c_str(), 1);
    Kinvora lib;
    lib.setCOMPort(1);
    lib.setCOMPortOpen(true);
    std::string answer;
    long n = 0;
    const auto start = Clock::now();
    while (Seconds(Clock::now() - start).count() < seconds) {
        if (const int32_t r = lib.SendCMDEx("A", "Z", "", answer); r != 0) {
            std::cerr << device << ": transaction failed with " << r << "\n";
            return 0;
        }
        ++n;
    }
    const double per = n / Seconds(Clock::now() - start).count();
    lib.setCOMPortOpen(false);
    return per;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    const std::string exe = test::findSer2net();
    if (exe.empty()) {
        std::cerr << "bench_remote: ser2net is not installed (Debian package ser2net)\n";
        return 1;
    }
    std::printf("Library transactions (AZ, reply with the position) per second, %.1f s a loop\n", seconds);
    std::printf("%-10s %-16s %10s %10s %12s %8s %8s\n", "line", "ser2net", "direct pty", "tcp://", "rfc2217://",
                "tcp/pty", "rfc/pty");
    for (int baud : {0, 9600}) {
        // ser2net as installed, then with its wait for more characters before
        // sending a network packet turned off.
        for (const char* options : {"", "chardelay: false"}) {
            sim::ServerOptions o;
            o.wiring = sim::Wiring::RS232;
            o.boards = "KRO";
            o.baud = baud;
            sim::Server sim(o);
            sim.start();
            const double direct = rate(sim.slavePath(), seconds);
            // One ser2net per client: a second accepter on the same device
            // turns a client away while the first lets the device go.
            double raw = 0, telnet = 0;
            {
                test::Ser2net server(exe, sim.slavePath(), options);
                raw = rate(server.url(false), seconds);
            }
            {
                test::Ser2net server(exe, sim.slavePath(), options);
                telnet = rate(server.url(true), seconds);
            }
            std::printf("%-10s %-16s %10.0f %10.0f %12.0f %7.0f%% %7.0f%%\n", baud ? "9600 baud" : "unpaced",
                        *options ? options : "defaults", direct, raw, telnet, direct > 0 ? 100 * raw / direct : 0,
                        direct > 0 ? 100 * telnet / direct : 0);
        }
    }
    return 0;
}
