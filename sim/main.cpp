// kinvora-sim: simulated KRO, VAKT, RUNA and DOMA boards on a pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <cerrno>
#include <limits.h>

#include <charconv>
#include <csignal>
#include <cstring>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "Server.h"

namespace {

// Writes the option summary to `out`. Bad arguments send it to stderr (exit 2) and --help sends it
// to stdout (exit 0).
void usage(std::ostream& out) {
    out << "usage: kinvora-sim [--net rs232|rs485] [--boards LIST] [--baud N] [--link PATH]\n"
           "                   [--control FIFO] [--fault junk|no-lf|no-echo|lose] [--delay SECONDS]\n"
           "                   [--hangup-after N]\n"
           "  rs232 LIST: models in chain order, e.g. KRO,VAKT,RUNA,DOMA\n"
           "  rs485 LIST: address=model pairs, e.g. A=KRO,c=RUNA\n"
           "Prints the pseudo-terminal's path, then reads control lines (see sim/README.md)\n"
           "on stdin and, with --control, from the FIFO FIFO (made when missing). Runs until\n"
           "SIGTERM or SIGINT (Ctrl-C), also after stdin closes.\n";
}

// Points at main's server from just before the signal handlers are installed until after run
// returns. Outside that span it is null and onStopSignal does nothing.
kinvora::sim::Server* gServer = nullptr;

// Runs in signal context and does nothing but forward to stopSoon. Because SA_RESETHAND is set,
// the action reverts to the default after this first delivery.
extern "C" void onStopSignal(int) {
    if (gServer) gServer->stopSoon();
}

// Control lines from a FIFO, answered on stdout like those of stdin. The FIFO
// is held open for writing too, so that a writer closing it is no end.
class ControlFifo {
public:
    // Makes and opens the FIFO; start() begins to serve it.
    explicit ControlFifo(const std::string& path) : path_(path) {
        // An existing path is used only if it already is a FIFO. Otherwise a new one is made with
        // owner-only permissions, and made_ records that, so the destructor removes only what this
        // object created.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) {
            if (!S_ISFIFO(st.st_mode)) throw std::runtime_error(path + " exists and is no FIFO");
        } else if (::mkfifo(path.c_str(), 0600) != 0) {
            throw std::system_error(errno, std::generic_category(), "mkfifo " + path);
        } else {
            made_ = true;
        }
        // O_NONBLOCK keeps open from waiting for a writer and keeps reads from blocking. A read
        // with no data then returns -1, which serve skips.
        fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "open " + path);
        // Self-pipe: a byte written to quitWrite_ wakes the poll in serve, so the thread can be
        // told to end and then joined.
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
        quitRead_ = fds[0];
        quitWrite_ = fds[1];
    }
    // The lambda copies reply but holds server by reference, so the server must outlive the
    // thread. main resets the FIFO before the server leaves scope.
    void start(kinvora::sim::Server& server, std::function<void(const std::string&)> reply) {
        thread_ = std::thread([this, &server, reply] { serve(server, reply); });
    }
    // The order matters: wake the thread, join it, and only then close the descriptors it polls.
    // Closing first could leave serve polling a closed or reused descriptor.
    ~ControlFifo() {
        const char b = 1;
        (void)!::write(quitWrite_, &b, 1);
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
        ::close(quitRead_);
        ::close(quitWrite_);
        // A FIFO that existed before this object is left in place.
        if (made_) ::unlink(path_.c_str());
    }
    ControlFifo(const ControlFifo&) = delete;
    ControlFifo& operator=(const ControlFifo&) = delete;

private:
    // Bytes collect in buffer across reads, and each complete LF-terminated line is passed to
    // control. A trailing partial line waits for the next read. Every line gets exactly one reply:
    // "ok" when control returns an empty string, else "error: " followed by it.
    void serve(kinvora::sim::Server& server, const std::function<void(const std::string&)>& reply) {
        std::string buffer;
        while (true) {
            pollfd fds[2] = {{fd_, POLLIN, 0}, {quitRead_, POLLIN, 0}};
            // On EINTR, poll sets no revents, so the zeroed fields fall through to the continue
            // below. Any other poll failure ends the thread without a message.
            if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
            // Any event on the quit pipe ends the loop, even when FIFO data is still pending.
            if (fds[1].revents) return;
            if (!(fds[0].revents & POLLIN)) continue;
            char chunk[512];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            // A read of 0 or -1, such as EAGAIN on the non-blocking descriptor, is skipped rather
            // than taken as the end of input.
            if (n <= 0) continue;
            buffer.append(chunk, static_cast<std::size_t>(n));
            // For example, buffer "a\nb\nc" yields the lines "a" and "b" and keeps "c". A CR
            // before the LF stays in the line passed to control.
            for (auto nl = buffer.find('\n'); nl != std::string::npos; nl = buffer.find('\n')) {
                const std::string line = buffer.substr(0, nl);
                buffer.erase(0, nl + 1);
                const std::string err = server.control(line);
                reply(err.empty() ? "ok" : "error: " + err);
            }
        }
    }

    std::string path_;
    bool made_ = false;
    int fd_ = -1, quitRead_ = -1, quitWrite_ = -1;
    std::thread thread_;
};

// The whole word as a number: "1.5" is no count and "9600x" no rate.
template <class T>
T wholeNumber(const std::string& word) {
    T value{};
    const char* end = word.data() + word.size();
    // from_chars accepts no leading whitespace and no '+', so " 5" and "+5" are rejected too. An
    // out-of-range value sets ec and is also rejected.
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (word.empty() || ec != std::errc() || ptr != end) throw std::invalid_argument(word);
    return value;
}


}  // namespace

// Parses the options, builds the server, installs the stop handlers, opens the FIFO, prints the
// terminal path, then serves the FIFO on its thread and stdin on this one. Option errors exit 2,
// and failures while setting up or running exit 1.
int main(int argc, char** argv) {
    using namespace kinvora::sim;
    ServerOptions options;
    std::string controlPath;
    bool boardsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Consumes the next argument as this option's value. A missing value prints usage and
        // exits 2 without returning.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) { usage(std::cerr); std::exit(2); }
            return argv[++i];
        };
        // Any exception from wholeNumber or from the range checks below becomes exit 2, naming the
        // option.
        try {
            if (arg == "--net") {
                const std::string v = value();
                if (v == "rs232") options.wiring = Wiring::RS232;
                else if (v == "rs485") options.wiring = Wiring::RS485;
                else { usage(std::cerr); return 2; }
            } else if (arg == "--boards") { options.boards = value(); boardsGiven = true; }
            else if (arg == "--baud") {
                options.baud = wholeNumber<int>(value());
                // Only negative rates are refused here; 0 passes.
                if (options.baud < 0) throw std::invalid_argument("baud");
            }
            else if (arg == "--link") options.linkPath = value();
            else if (arg == "--control") controlPath = value();
            else if (arg == "--fault") {
                const std::string v = value();
                if (v == "junk") options.faults.junk = true;
                else if (v == "no-lf") options.faults.noLf = true;
                else if (v == "no-echo") options.faults.noEcho = true;
                else if (v == "lose") options.faults.lose = true;
                else { usage(std::cerr); return 2; }
            } else if (arg == "--delay") {
                // The negated range test also rejects NaN, which from_chars can read from "nan".
                // "inf" fails the upper bound.
                options.faults.delaySeconds = wholeNumber<double>(value());
                // Up to a day, as the control line takes it.
                if (!(options.faults.delaySeconds >= 0 && options.faults.delaySeconds <= 86400))
                    throw std::invalid_argument("delay");
            }
            else if (arg == "--hangup-after") {
                options.faults.hangupAfter = wholeNumber<int>(value());
                // A count of 0 passes this check.
                if (options.faults.hangupAfter < 0) throw std::invalid_argument("hangup");
            }
            else if (arg == "--help" || arg == "-h") { usage(std::cout); return 0; }
            else { usage(std::cerr); return 2; }
        } catch (const std::exception&) {
            std::cerr << "kinvora-sim: bad value for " << arg << '\n';
            return 2;
        }
    }
    // This default applies only to RS485. RS232 without --boards keeps whatever ServerOptions
    // starts with.
    if (!boardsGiven && options.wiring == Wiring::RS485) options.boards = "A=KRO,B=VAKT,C=RUNA,D=DOMA";
    // With SIGPIPE ignored, a write to a closed peer fails with EPIPE instead of killing the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        Server server(options);
        std::mutex outMutex;  // replies come from stdin's loop and the FIFO's thread
        // std::endl flushes each reply, so a script reading stdout sees it at once.
        auto reply = [&outMutex](const std::string& text) {
            std::lock_guard lock(outMutex);
            std::cout << text << std::endl;
        };
        // SIGTERM, SIGINT and SIGHUP end the run, and the link and FIFO go with it;
        // a second one ends the process at once.
        gServer = &server;
        struct sigaction sa {};
        sa.sa_handler = onStopSignal;
        sigemptyset(&sa.sa_mask);
        // SA_RESETHAND is what makes a second signal take the default action.
        sa.sa_flags = SA_RESETHAND;
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
            // A signal ignored from the start (a background job's SIGINT,
            // nohup's SIGHUP) stays ignored.
            struct sigaction old {};
            // If the query fails, the handler is installed anyway.
            if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
            ::sigaction(sig, &sa, nullptr);
        }
        // The FIFO is there before the path is printed, which scripts wait for.
        std::unique_ptr<ControlFifo> fifo;
        // A bad FIFO path throws here, before any path is printed, and main exits 1.
        if (!controlPath.empty()) fifo = std::make_unique<ControlFifo>(controlPath);
        reply(server.slavePath());
        // The thread starts only after the path line, so no FIFO reply can come before it.
        if (fifo) fifo->start(server, reply);
        // Blocks here serving stdin, whose replies share outMutex with those from the FIFO thread.
        server.run(STDIN_FILENO, reply);
        // The FIFO thread calls server.control, so it is joined before gServer is cleared and
        // before server is destroyed.
        fifo.reset();
        gServer = nullptr;
    } catch (const std::exception& e) {
        std::cerr << "kinvora-sim: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
