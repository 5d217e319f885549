#include "shell/QtEventPump.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/timerfd.h>
#include <unistd.h>

#include <chrono>

QtEventPump::QtEventPump() = default;

QtEventPump::~QtEventPump() {
    if (kinvora::eventPump() == this) kinvora::setEventPump(nullptr);
    deadlineWatch_.reset();
    if (deadlineFd_ >= 0) ::close(deadlineFd_);
}

void QtEventPump::deliverPending() {
    if (kinvora::Clock::now() - waitEnded_ < std::chrono::milliseconds(1)) return;
    const bool nested = inLibraryCall_;
    inLibraryCall_ = true;
    DeliverPendingEvents();
    inLibraryCall_ = nested;
}

void QtEventPump::watch(int fd) {
    if (fd != notifierFd_ || !notifier_) {
        notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        notifierFd_ = fd;
        // Bytes that arrive while nobody waits (a late reply while the panel
        // is idle) would wake the loop again and again until read: the watch
        // rests until the next wait.
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
            if (!inLibraryCall_) notifier_->setEnabled(false);
        });
    }
    notifier_->setEnabled(true);  // a no-op while it is on
}

void QtEventPump::waitUntil(int fd, kinvora::Clock::time_point deadline) {
    using namespace std::chrono;
    const auto left = deadline - kinvora::Clock::now();
    if (left <= left.zero()) return;
    if (fd >= 0) watch(fd);
    // A wait that is not for the port (the reply cannot be whole yet) must
    // not wake for each of its bytes.
    else if (notifier_) notifier_->setEnabled(false);
    // Only without a timer descriptor: the loop's own timer, in whole
    // milliseconds, so the wait may end up to one late.
    const bool exact = armDeadline(deadline);
    if (!exact) {
        if (!timer_) {
            timer_ = std::make_unique<QTimer>();
            timer_->setSingleShot(true);
            timer_->setTimerType(Qt::PreciseTimer);
        }
        timer_->start(static_cast<int>(std::min<long long>(ceil<milliseconds>(left).count(), 60000)));
    }
    // The port's watch and the deadline only wake the dispatcher; either of
    // them, or any other event, ends the wait.
    const bool nested = inLibraryCall_;
    inLibraryCall_ = true;
    WaitForNextEvent();
    inLibraryCall_ = nested;
    if (exact) disarmDeadline();
    else timer_->stop();
    waitEnded_ = kinvora::Clock::now();
}

bool QtEventPump::armDeadline(kinvora::Clock::time_point deadline) {
    using namespace std::chrono;
    if (!deadlineTried_) {
        deadlineTried_ = true;
        deadlineFd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        // Always watched: it is readable only from its deadline until the
        // wait that set it ends and disarms it.
        if (deadlineFd_ >= 0) deadlineWatch_ = std::make_unique<QSocketNotifier>(deadlineFd_, QSocketNotifier::Read);
    }
    if (deadlineFd_ < 0) return false;
    // The steady clock is the monotonic one.
    const long long ns = duration_cast<nanoseconds>(deadline.time_since_epoch()).count();
    itimerspec at{};
    at.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
    at.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
    return ::timerfd_settime(deadlineFd_, TFD_TIMER_ABSTIME, &at, nullptr) == 0;
}

void QtEventPump::disarmDeadline() {
    // Also clears an expiry not yet read, so the watch falls quiet.
    const itimerspec off{};
    ::timerfd_settime(deadlineFd_, 0, &off, nullptr);
}

void QtEventPump::forgetDescriptor(int fd) {
    // The number may be reused by the next descriptor opened.
    if (fd == notifierFd_) {
        notifier_.reset();
        notifierFd_ = -1;
    }
}

void DeliverPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Without a running QEventLoop, objects released with deleteLater() are
    // only freed when asked for explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WaitForNextEvent() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
