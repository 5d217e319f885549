// kinvora-sim: simulated KRO, VAKT, RUNA and DOMA boards on a pseudo-terminal.
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

#include "Server.h"

namespace {

void usage(std::ostream& out) {
    out << "usage: kinvora-sim [--net rs232|rs485] [--boards LIST] [--baud N] [--link PATH]\n"
           "                   [--fault junk|no-lf|no-echo|lose] [--delay SECONDS] [--hangup-after N]\n"
           "  rs232 LIST: models in chain order, e.g. KRO,VAKT,RUNA,DOMA\n"
           "  rs485 LIST: address=model pairs, e.g. A=KRO,c=RUNA\n"
           "Prints the pseudo-terminal's path, then reads control lines on stdin\n"
           "(see sim/README.md) until stdin closes.\n";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kinvora::sim;
    ServerOptions options;
    bool boardsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) { usage(std::cerr); std::exit(2); }
            return argv[++i];
        };
        try {
            if (arg == "--net") {
                const std::string v = value();
                if (v == "rs232") options.wiring = Wiring::RS232;
                else if (v == "rs485") options.wiring = Wiring::RS485;
                else { usage(std::cerr); return 2; }
            } else if (arg == "--boards") { options.boards = value(); boardsGiven = true; }
            else if (arg == "--baud") options.baud = std::stoi(value());
            else if (arg == "--link") options.linkPath = value();
            else if (arg == "--fault") {
                const std::string v = value();
                if (v == "junk") options.faults.junk = true;
                else if (v == "no-lf") options.faults.noLf = true;
                else if (v == "no-echo") options.faults.noEcho = true;
                else if (v == "lose") options.faults.lose = true;
                else { usage(std::cerr); return 2; }
            } else if (arg == "--delay") {
                options.faults.delaySeconds = std::stod(value());
                // Up to a day, as the control line takes it.
                if (!(options.faults.delaySeconds >= 0 && options.faults.delaySeconds <= 86400))
                    throw std::invalid_argument("delay");
            }
            else if (arg == "--hangup-after") options.faults.hangupAfter = std::stoi(value());
            else if (arg == "--help" || arg == "-h") { usage(std::cout); return 0; }
            else { usage(std::cerr); return 2; }
        } catch (const std::exception&) {
            std::cerr << "kinvora-sim: bad value for " << arg << '\n';
            return 2;
        }
    }
    if (!boardsGiven && options.wiring == Wiring::RS485) options.boards = "A=KRO,B=VAKT,C=RUNA,D=DOMA";
    std::signal(SIGPIPE, SIG_IGN);
    try {
        Server server(options);
        std::cout << server.slavePath() << std::endl;
        server.run(STDIN_FILENO, [](const std::string& reply) { std::cout << reply << std::endl; });
    } catch (const std::exception& e) {
        std::cerr << "kinvora-sim: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
