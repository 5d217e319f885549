// The RS485 scan against the simulator paced at the wire's rate: how long
// it takes with 0, 1, 10 and 58 boards present, with the usual 0.2 s probe
// time-out and with the shortest the rate allows (the quick scan), and
// whether every board was found.
//
//   build/bench/bench_scan [baud] [board counts...]   (defaults: 9600; 0 1 10 58)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "SimOnCom1.h"
#include "kinvora/Kinvora.h"

using namespace kinvora;

namespace {

// `count` KROs at the first addresses from "A" on.
std::string netOf(int count) {
    std::string list;
    for (int i = 0; i < count; ++i) {
        if (!list.empty()) list += ',';
        list += std::string(1, static_cast<char>('A' + i)) + "=KRO";
    }
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    const int baud = argc > 1 ? std::atoi(argv[1]) : 9600;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {0, 1, 10, 58};
    if (baud <= 0) {
        std::fprintf(stderr, "usage: bench_scan [baud] [board counts...]\n");
        return 2;
    }
    std::printf("RS485 scan at %d baud\n", baud);
    for (int count : counts) {
        if (count < 0 || count > 58) continue;
        sim::ServerOptions options;
        options.wiring = sim::Wiring::RS485;
        options.boards = netOf(count);
        options.baud = baud;
        auto server = test::startSim(options);
        Kinvora lib;
        lib.setCOMSettings(std::to_string(baud) + ",n,8,1");
        lib.setCOMPort(1);
        lib.setCOMPortOpen(true);
        for (const bool quick : {false, true}) {
            const float timeout = quick ? lib.RS485_ShortestProbeTimeout() : 0.2f;
            lib.setRS485_ProbeTimeout(timeout);
            NetList list;
            float seconds = 0;
            lib.RS485_ScanNetEx(list, &seconds);
            int found = 0;
            for (const auto& entry : list.entries()) found += entry.second == "PRESENT";
            std::printf("  %2d boards, probe time-out %.4f s: %6.2f s, %2d found%s\n", count,
                        static_cast<double>(timeout), static_cast<double>(seconds), found,
                        found == count ? "" : "  <- boards missed");
        }
    }
    return 0;
}
