// kinvora-gateway: shares serial lines among programs, one whole transaction
// at a time. Each line is served on its own unix socket; programs reach it as
// the device "kinvora://PATH-OF-SOCKET".
//
// Exit codes: 0 stopped by SIGTERM/SIGINT; 2 usage error; 3 the line or the
// socket could not be set up.
#include <fcntl.h>
#include <getopt.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Gateway.h"
#include "GatewayLine.h"
#include "GatewayWire.h"
#include "ListenSocket.h"
#include "PortHost.h"
#include "kinvora/Error.h"
#include "kinvora/SerialDevices.h"

namespace {

using namespace kinvora;

// port > 0 names the line by number; otherwise device holds the path.
struct Line {
    int port = 0;         // --port N
    std::string device;   // --device PATH
};

struct Options {
    std::vector<Line> lines;
    std::string socket;
    // Passed unchanged to setCOMSettings for every line.
    std::string settings = "9600,n,8,1";
    // Passed to listenOn as the socket's group.
    std::string group = "dialout";
};

const char* const kUsage =
    "usage: kinvora-gateway (--device PATH | --port N)... [--socket PATH] [--settings TEXT] [--group NAME]\n"
    "       kinvora-gateway --help | --version\n"
    "Shares serial lines among programs, one whole transaction at a time. Programs use\n"
    "the device kinvora://PATH-OF-SOCKET wherever they take a device path.\n"
    "  --device PATH    the line: a device, tcp://HOST:PORT or rfc2217://HOST:PORT\n"
    "  --port N         the line: port number N ($KINVORA_COM<N>, else /dev/ttyS<N-1>);\n"
    "                   --device and --port may be repeated, one socket for each line\n"
    "  --socket PATH    the socket (one line only); default $XDG_RUNTIME_DIR/kinvora/COM<N>.sock\n"
    "                   for --port N, .../NAME.sock for --device .../NAME; /run/kinvora/\n"
    "                   without $XDG_RUNTIME_DIR\n"
    "  --settings TEXT  line settings, default \"9600,n,8,1\"\n"
    "  --group NAME     the socket's group, default dialout: who may open the ports may\n"
    "                   use the shared line (mode 0660)\n"
    "Runs in the foreground until SIGTERM or SIGINT.\n"
    "exit codes: 0 stopped, 2 usage error, 3 line or socket could not be set up\n";

// Usage errors print the reason and the usage text, then exit with 2.
int usageError(const std::string& why) {
    std::cerr << "kinvora-gateway: " << why << "\n" << kUsage;
    return 2;
}

// "ttyUSB0" for /dev/ttyUSB0; anything but letters, digits, - and _ becomes _.
std::string socketName(const Line& line) {
    if (line.port > 0) return "COM" + std::to_string(line.port);
    std::string name = line.device;
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos && slash + 1 < name.size())
        name = name.substr(slash + 1);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
    return name;
}

// Global so the signal handler can reach it; a fork child replaces it with its own pipe.
int stopPipe[2] = {-1, -1};

void onStopSignal(int) {
    const char byte = 1;
    // Only a one-byte write happens in the handler. The readable pipe wakes the Gateway's poll, or
    // the parent's waitpid loop.
    [[maybe_unused]] auto n = ::write(stopPipe[1], &byte, 1);
}

// Serves one line until a stop signal. Runs in its own process: the library
// holds one port per process.
int serveLine(const Line& line, const std::string& socketPath, const Options& options) {
    auto& host = link::host();
    try {
        if (line.port > 0) {
            host.setCOMPort(static_cast<int16_t>(line.port));
        } else {
            ::unsetenv("KINVORA_COM1");  // --device names the line, whatever port 1 is mapped to
            // The device is bound to port 1, so the gateway always drives library port 1.
            SetPortDevice(1, line.device);
            host.setCOMPort(1);
        }
        host.setCOMSettings(options.settings);
        host.setCOMPortOpen(true);
    } catch (const Error& e) {
        std::cerr << "kinvora-gateway: cannot open the line: " << e.description() << "\n";
        return 3;
    }
    // Logged and reported to clients as the real path, not as the port number.
    const std::string device = line.port > 0 ? link::PortHost::devicePath(static_cast<int16_t>(line.port)) : line.device;
    int listenFd = -1;
    try {
        std::string note;
        // listenOn may return a note to print; a failure throws, and this process exits with 3.
        listenFd = gateway::listenOn(socketPath, options.group, note);
        if (!note.empty()) std::cerr << "kinvora-gateway: " << note << "\n";
    } catch (const std::exception& e) {
        std::cerr << "kinvora-gateway: " << e.what() << "\n";
        return 3;
    }
    std::cerr << "kinvora-gateway: sharing " << device << " on kinvora://" << socketPath << "\n";
    {
        // Scoped so the Gateway's destructor unhooks it and closes clients before the socket file
        // is removed and the port closed.
        gateway::Gateway server(listenFd, stopPipe[0], device);
        server.serve();
    }
    ::unlink(socketPath.c_str());
    ::close(listenFd);
    host.setCOMPortOpen(false);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // Only long options exist; the empty short-option string accepts no single-letter form.
    static const option longOptions[] = {
        {"device", required_argument, nullptr, 'd'}, {"port", required_argument, nullptr, 'p'},
        {"socket", required_argument, nullptr, 's'}, {"settings", required_argument, nullptr, 'S'},
        {"group", required_argument, nullptr, 'g'},  {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},      {nullptr, 0, nullptr, 0}};
    // With opterr 0, getopt prints nothing, so unknown options and missing values reach the
    // default case and its message.
    opterr = 0;
    for (int c; (c = ::getopt_long(argc, argv, "", longOptions, nullptr)) != -1;) {
        switch (c) {
            case 'd':
                if (link::isGatewayDevice(optarg)) return usageError("a kinvora:// device is a shared line already");
                options.lines.push_back({0, optarg});
                break;
            case 'p': {
                char* end = nullptr;
                const long n = std::strtol(optarg, &end, 10);
                // Rejects an empty value, trailing text and anything outside 1..32767, the range
                // that the int16_t cast to setCOMPort holds.
                if (!*optarg || *end || n < 1 || n > 32767) return usageError(std::string("bad port number: ") + optarg);
                options.lines.push_back({static_cast<int>(n), {}});
                break;
            }
            case 's': options.socket = optarg; break;
            case 'S': options.settings = optarg; break;
            case 'g': options.group = optarg; break;
            case 'h': std::cout << kUsage; return 0;
            case 'V':
                std::cout << "kinvora-gateway 1.1 (protocol " << link::wire::kVersion << ")\n";
                return 0;
            default: return usageError(std::string("unknown option or missing value: ") + argv[optind - 1]);
        }
    }
    if (optind < argc) return usageError(std::string("unexpected argument: ") + argv[optind]);
    if (options.lines.empty()) return usageError("no line: give --device PATH or --port N");
    // Several lines each get their default socket, so one explicit path cannot be shared.
    if (!options.socket.empty() && options.lines.size() > 1)
        return usageError("--socket names one line's socket; with several lines each gets its default");

    // Non-blocking, so Gateway can empty it with a read loop. It is created before the handlers
    // that write to it are installed.
    if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return 3;
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    auto socketFor = [&](const Line& line) {
        return options.socket.empty() ? gateway::defaultSocketPath(socketName(line)) : options.socket;
    };
    // A single line is served in this process, with no fork.
    if (options.lines.size() == 1) return serveLine(options.lines[0], socketFor(options.lines[0]), options);

    // Several lines: one process each, all ended together.
    std::vector<pid_t> children;
    for (const Line& line : options.lines) {
        const pid_t pid = ::fork();
        // In the child, the inherited pipe is closed and a new one made, so a byte meant for the
        // parent is never read here. Each child then serves one line and exits with its code.
        if (pid == 0) {
            // Its own stop pipe: a byte meant for the parent is not taken here.
            ::close(stopPipe[0]);
            ::close(stopPipe[1]);
            if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) ::_exit(3);
            ::_exit(serveLine(line, socketFor(line), options));
        }
        if (pid > 0) children.push_back(pid);
    }
    int worst = 0;
    for (std::size_t left = children.size(); left > 0;) {
        int status = 0;
        // waitpid blocks until a child ends. Because sigaction has no SA_RESTART, a stop signal
        // interrupts it with EINTR.
        const pid_t done = ::waitpid(-1, &status, 0);
        if (done < 0) {
            if (errno != EINTR) break;
            char byte;
            // On a stop byte, SIGTERM goes to every child and waiting resumes until all have
            // ended. Any errno other than EINTR ends the wait early.
            if (::read(stopPipe[0], &byte, 1) == 1)
                for (pid_t child : children) ::kill(child, SIGTERM);
            continue;
        }
        --left;
        // A child that did not exit normally, for example one killed by a signal, counts as 3. The
        // highest code wins. Example: children exiting 0 and 3 give 3.
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 3;
        worst = std::max(worst, code);
    }
    return worst;
}
