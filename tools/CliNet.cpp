// reset232, reset485 and scan: reset the net and find its boards.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "CliCommands.h"
#include "CliOutput.h"

namespace kinvora::cli {

namespace {

volatile sig_atomic_t gInterrupted = 0;
int gWakeWrite = -1;

extern "C" void onInterrupt(int) {
    gInterrupted = 1;
    if (gWakeWrite >= 0) {
        const char byte = 1;
        [[maybe_unused]] auto n = ::write(gWakeWrite, &byte, 1);
    }
}

// While alive, the library's waits also wake for Ctrl-C, and the next yield
// turns it into a stop request. A second Ctrl-C ends the process as usual.
class InterruptPump : public EventPump {
public:
    explicit InterruptPump(Kinvora& lib) : lib_(lib) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
            wakeRead_ = fds[0];
            wakeWrite_ = fds[1];
            gWakeWrite = wakeWrite_;
        }
        gInterrupted = 0;
        struct sigaction sa {};
        sa.sa_handler = onInterrupt;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        ::sigaction(SIGINT, &sa, &previous_);
        setEventPump(this);
    }
    ~InterruptPump() override {
        setEventPump(nullptr);
        ::sigaction(SIGINT, &previous_, nullptr);
        gWakeWrite = -1;
        if (wakeRead_ >= 0) ::close(wakeRead_);
        if (wakeWrite_ >= 0) ::close(wakeWrite_);
    }
    InterruptPump(const InterruptPump&) = delete;
    InterruptPump& operator=(const InterruptPump&) = delete;

    bool interrupted() const { return gInterrupted != 0; }

    void deliverPending() override {
        char drain[16];
        while (wakeRead_ >= 0 && ::read(wakeRead_, drain, sizeof drain) > 0) {}
        if (gInterrupted && !delivered_) {
            delivered_ = true;
            lib_.RS485_StopScanNetEx();
        }
    }

    void waitUntil(int fd, Clock::time_point deadline) override {
        if (gInterrupted && !delivered_) return;  // the library should yield now
        // To the nanosecond: whole milliseconds would lengthen every short
        // wait of a quick scan.
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now()).count();
        if (left <= 0) return;
        const long long ns = std::min<long long>(left, 60'000'000'000LL);
        const timespec wait{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
        pollfd p[2];
        nfds_t n = 0;
        if (fd >= 0) p[n++] = {fd, POLLIN, 0};
        if (wakeRead_ >= 0) p[n++] = {wakeRead_, POLLIN, 0};
        ::ppoll(p, n, &wait, nullptr);
    }

private:
    Kinvora& lib_;
    int wakeRead_ = -1, wakeWrite_ = -1;
    bool delivered_ = false;
    struct sigaction previous_ {};
};

// A one-line percentage on stderr.
class TerminalProgress : public ProgressObject {
public:
    ~TerminalProgress() override { clear(); }
    float Max() const override { return max_; }
    void setMax(float v) override { max_ = v; }
    float Min() const override { return min_; }
    void setMin(float v) override { min_ = v; }
    float Value() const override { return value_; }
    void setValue(float v) override {
        value_ = v;
        const float span = max_ - min_;
        const int percent = span > 0 ? static_cast<int>((v - min_) / span * 100.0f + 0.5f) : 0;
        if (percent == shown_) return;
        shown_ = percent;
        std::cerr << "\rscanning " << std::setw(3) << percent << "%" << std::flush;
    }
    void clear() {
        if (shown_ >= 0) std::cerr << "\r              \r" << std::flush;
        shown_ = -1;
    }

private:
    float min_ = 0, max_ = 100, value_ = 0;
    int shown_ = -1;
};

}  // namespace

// With --json: {"result": code or null, ...fields on success, "error" otherwise}.
static void printJson(const Result& code, JsonObject fields, const Kinvora& lib) {
    JsonObject reply;
    if (code) reply.integer("result", *code);
    else reply.null("result");
    if (code.value_or(0) == 0) reply.raw("outputs", fields.str());
    else reply.text("error", failureText(*code, &lib));
    std::cout << reply.str() << '\n';
}

int cmdReset232(Kinvora& lib, const Args& args) {
    if (args.size() > 1) return usageError("reset232 takes at most one first address: reset232 [FIRST]");
    // Ctrl-C ends the wait for the chain's returned address.
    InterruptPump pump(lib);
    std::string last;
    const Result code = args.empty() ? lib.RS232_ResetBoards(last) : lib.RS232_ResetBoards(last, args[0]);
    if (jsonOutput()) printJson(code, JsonObject().text("strLastDevAddress", last), lib);
    if (code.value_or(0) != 0) return reportResult(*code, &lib);
    if (!jsonOutput()) std::cout << last << '\n';
    return 0;
}

int cmdReset485(Kinvora& lib, const Args& args) {
    if (!args.empty()) return usageError("reset485 takes no arguments, not '" + args[0] + "'");
    const Result code = lib.RS485_ResetBoardsEx();
    if (jsonOutput()) printJson(code, JsonObject(), lib);
    if (code.value_or(0) != 0) return reportResult(*code, &lib);
    return 0;
}

namespace {

// A number of seconds, the whole word: "0.05", "2e-2"; nothing else.
bool parseSeconds(const std::string& text, float& seconds) {
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, seconds);
    return !text.empty() && ec == std::errc() && at == end;
}

}  // namespace

int cmdScan(Kinvora& lib, const Args& args) {
    // scan [--probe-timeout S]: a quick scan probes each address for S
    // seconds instead of 0.2; the library checks S against the port's rate.
    if (!args.empty()) {
        std::string value;
        if (args.size() == 2 && args[0] == "--probe-timeout") value = args[1];
        else if (args.size() == 1 && args[0].rfind("--probe-timeout=", 0) == 0) value = args[0].substr(16);
        else if (args.size() == 1 && args[0] == "--probe-timeout")
            return usageError("--probe-timeout needs a value in seconds, e.g. 0.05");
        else return usageError("unexpected argument '" + args[0] + "'; usage: kinvora-cli scan [--probe-timeout SECONDS]");
        float seconds = 0;
        if (!parseSeconds(value, seconds))
            return usageError("--probe-timeout takes seconds, e.g. 0.05, not '" + value + "'");
        lib.setRS485_ProbeTimeout(seconds);  // out of range: the argument error, exit 2
    }
    InterruptPump pump(lib);
    std::shared_ptr<TerminalProgress> progress;
    if (::isatty(STDERR_FILENO)) {
        progress = std::make_shared<TerminalProgress>();
        lib.HookProgressBarForRS485(std::shared_ptr<ProgressObject>(progress));
    }
    NetList list;
    float seconds = 0;
    const Result scanned = lib.RS485_ScanNetEx(list, &seconds);
    if (progress) {
        lib.HookProgressBarForRS485(std::any());
        progress->clear();
    }
    // The addresses after a lost port were never asked: a partial list would lie.
    if (scanned == -1) {
        std::cerr << "scan failed: the port was closed or lost (error n. -1)\n";
        return 1;
    }
    // Only a stopped scan leaves the list empty.
    if (list.Count() == 0) {
        if (jsonOutput()) std::cout << JsonObject().null("result").text("error", "scan stopped").str() << '\n';
        std::cerr << "scan stopped\n";
        return 1;
    }
    std::vector<std::string> present;
    for (const auto& [address, value] : list.entries())
        if (value == "PRESENT") present.push_back(address);
    if (jsonOutput()) {
        std::vector<std::string> boards;
        for (const auto& a : present) boards.push_back(jsonString(a));
        // Seconds to the hundredth, as the plain output shows them.
        const double elapsed = std::round(static_cast<double>(seconds) * 100.0) / 100.0;
        printJson(0, JsonObject().raw("boards", jsonArray(boards)).number("elapsed", elapsed), lib);
        return 0;
    }
    for (const auto& a : present) std::cout << a << '\n';
    std::cout << std::fixed << std::setprecision(2) << seconds << '\n';
    return 0;
}

}  // namespace kinvora::cli
