// reset232, reset485 and scan: reset the net and find its boards.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <memory>

#include "CliCommands.h"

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
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return;
        pollfd p[2];
        nfds_t n = 0;
        if (fd >= 0) p[n++] = {fd, POLLIN, 0};
        if (wakeRead_ >= 0) p[n++] = {wakeRead_, POLLIN, 0};
        ::poll(p, n, static_cast<int>(std::min<long long>(left, 60000)));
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

int cmdReset232(Kinvora& lib, const Args& args) {
    if (args.size() > 1) {
        std::cerr << "usage: kinvora-cli reset232 [FIRST]\n";
        return 2;
    }
    // Ctrl-C ends the wait for the chain's returned address.
    InterruptPump pump(lib);
    std::string last;
    const Result code = args.empty() ? lib.RS232_ResetBoards(last) : lib.RS232_ResetBoards(last, args[0]);
    if (code.value_or(0) != 0) return reportResult(*code);
    std::cout << last << '\n';
    return 0;
}

int cmdReset485(Kinvora& lib, const Args& args) {
    if (!args.empty()) {
        std::cerr << "usage: kinvora-cli reset485\n";
        return 2;
    }
    const Result code = lib.RS485_ResetBoardsEx();
    if (code.value_or(0) != 0) return reportResult(*code);
    return 0;
}

int cmdScan(Kinvora& lib, const Args& args) {
    if (!args.empty()) {
        std::cerr << "usage: kinvora-cli scan\n";
        return 2;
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
        std::cerr << "scan stopped\n";
        return 1;
    }
    for (const auto& [address, value] : list.entries())
        if (value == "PRESENT") std::cout << address << '\n';
    std::cout << std::fixed << std::setprecision(2) << seconds << '\n';
    return 0;
}

}  // namespace kinvora::cli
