// kinvora-sim: simulated KRO, VAKT, RUNA and DOMA boards on a pseudo-terminal.
#include <limits.h>
#include <unistd.h>

#include <charconv>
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

// The whole word as a number: "1.5" is no count and "9600x" no rate.
template <class T>
T wholeNumber(const std::string& word) {
    T value{};
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (word.empty() || ec != std::errc() || ptr != end) throw std::invalid_argument(word);
    return value;
}

// The --link symlink and the pseudo-terminal it points to, for the signal
// handler: a signal ends the process without unwinding, so the Server's
// destructor never removes the link.
char gLinkPath[PATH_MAX];
char gSlavePath[PATH_MAX];

extern "C" void removeLinkAndEnd(int sig) {
    // Only our own link: another simulator may have taken the name since.
    char target[PATH_MAX];
    const ssize_t n = ::readlink(gLinkPath, target, sizeof target - 1);
    if (n >= 0) {
        target[n] = '\0';
        if (std::strcmp(target, gSlavePath) == 0) ::unlink(gLinkPath);
    }
    // Ends as the signal would have ended it.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void removeLinkOnSignals(const std::string& link, const std::string& slave) {
    if (link.empty() || link.size() >= sizeof gLinkPath || slave.size() >= sizeof gSlavePath) return;
    std::strcpy(gLinkPath, link.c_str());
    std::strcpy(gSlavePath, slave.c_str());
    struct sigaction action {};
    action.sa_handler = removeLinkAndEnd;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        // A signal ignored from the start (a background job's SIGINT, nohup's
        // SIGHUP) stays ignored.
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(sig, &action, nullptr);
    }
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
            else if (arg == "--baud") {
                options.baud = wholeNumber<int>(value());
                if (options.baud < 0) throw std::invalid_argument("baud");
            }
            else if (arg == "--link") options.linkPath = value();
            else if (arg == "--fault") {
                const std::string v = value();
                if (v == "junk") options.faults.junk = true;
                else if (v == "no-lf") options.faults.noLf = true;
                else if (v == "no-echo") options.faults.noEcho = true;
                else if (v == "lose") options.faults.lose = true;
                else { usage(std::cerr); return 2; }
            } else if (arg == "--delay") {
                options.faults.delaySeconds = wholeNumber<double>(value());
                // Up to a day, as the control line takes it.
                if (!(options.faults.delaySeconds >= 0 && options.faults.delaySeconds <= 86400))
                    throw std::invalid_argument("delay");
            }
            else if (arg == "--hangup-after") {
                options.faults.hangupAfter = wholeNumber<int>(value());
                if (options.faults.hangupAfter < 0) throw std::invalid_argument("hangup");
            }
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
        removeLinkOnSignals(options.linkPath, server.slavePath());
        std::cout << server.slavePath() << std::endl;
        server.run(STDIN_FILENO, [](const std::string& reply) { std::cout << reply << std::endl; });
    } catch (const std::exception& e) {
        std::cerr << "kinvora-sim: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
