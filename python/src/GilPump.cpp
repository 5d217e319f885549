#include "GilPump.h"

#include <pybind11/pybind11.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace vukkinvora {

namespace {

// Gives up the interpreter lock for the life of the object, when this thread holds it.
class Unlocked {
public:
    Unlocked() : state_(PyGILState_Check() ? PyEval_SaveThread() : nullptr) {}
    ~Unlocked() {
        if (state_) PyEval_RestoreThread(state_);
    }
    Unlocked(const Unlocked&) = delete;
    Unlocked& operator=(const Unlocked&) = delete;

private:
    PyThreadState* state_;
};

}  // namespace

GilPump::GilPump() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead_ = fds[0];
        wakeWrite_ = fds[1];
    }
}

GilPump::~GilPump() {
    if (wakeRead_ >= 0) ::close(wakeRead_);
    if (wakeWrite_ >= 0) ::close(wakeWrite_);
}

// Giving up the lock costs the waiting thread up to a switch interval to get it
// back when another thread computes, so a yield between bytes hands it over
// only once the interval has passed since the last hand-over; the blocking
// waits always do.
void GilPump::deliverPending() {
    checkInterrupt();
    const auto now = kinvora::Clock::now();
    if (now - lastHandOver_.load() < kSwitchInterval) return;
    lastHandOver_ = now;
    Unlocked unlocked;
}

void GilPump::waitUntil(int fd, kinvora::Clock::time_point deadline) {
    using namespace std::chrono;
    checkInterrupt();
    const auto left = ceil<milliseconds>(deadline - kinvora::Clock::now()).count();
    if (left <= 0) return;
    pollfd p[2] = {{wakeRead_, POLLIN, 0}, {fd, POLLIN, 0}};
    const nfds_t n = fd >= 0 ? 2 : 1;
    // Input already there: no need to give up the lock for it.
    if (fd >= 0 && ::poll(&p[1], 1, 0) > 0) return;
    ++waiters_;
    {
        Unlocked unlocked;
        lastHandOver_ = kinvora::Clock::now();
        // EINTR (a signal for the interpreter) is an early return like any
        // other; a signal caught by another thread interrupts nothing here,
        // hence the short sleep.
        ::poll(p, n, static_cast<int>(std::min<long long>(left, kSignalInterval.count())));
        if (p[0].revents & POLLIN) {
            char drain[64];
            while (::read(wakeRead_, drain, sizeof drain) > 0) {
            }
        }
    }
    --waiters_;
    checkInterrupt();
}

void GilPump::checkInterrupt() {
    // Without the lock (a call that gave it up) the handlers wait for the next look.
    if (!PyGILState_Check()) return;
    if (PyErr_CheckSignals() != 0) throw pybind11::error_already_set();
}

void GilPump::runBlocking(const std::function<void()>& call) {
    Unlocked unlocked;
    call();
}

void GilPump::wake() {
    if (waiters_.load() == 0 || wakeWrite_ < 0) return;
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing is lost when this write fails.
    [[maybe_unused]] const auto written = ::write(wakeWrite_, &byte, 1);
}

GilPump& pump() {
    static GilPump instance;
    return instance;
}

}  // namespace vukkinvora
