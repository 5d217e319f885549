#include "shell/QtEventPump.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <poll.h>

#include <chrono>

QtEventPump::QtEventPump() = default;

QtEventPump::~QtEventPump() {
    if (kinvora::eventPump() == this) kinvora::setEventPump(nullptr);
}

void QtEventPump::deliverPending() {
    if (kinvora::Clock::now() - waitEnded_ < std::chrono::milliseconds(1)) return;
    inLibraryCall_ = true;
    DeliverPendingEvents();
    inLibraryCall_ = false;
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
    // The event loop's timers count whole milliseconds: the last fraction of
    // a millisecond is slept here, without events, so no wait ends late.
    if (left < 1ms) {
        pollfd port{fd, POLLIN, 0};
        const auto ns = duration_cast<nanoseconds>(left).count();
        const timespec rest{0, static_cast<long>(ns)};
        ::ppoll(fd >= 0 ? &port : nullptr, fd >= 0 ? 1 : 0, &rest, nullptr);
        return;
    }
    if (fd >= 0) watch(fd);
    // A wait that is not for the port (the reply cannot be whole yet) must
    // not wake for each of its bytes.
    else if (notifier_) notifier_->setEnabled(false);
    if (!timer_) {
        timer_ = std::make_unique<QTimer>();
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::PreciseTimer);
    }
    // The notifier and the timer only wake the dispatcher; either of them, or
    // any other event, ends the wait.
    timer_->start(static_cast<int>(std::min<long long>(floor<milliseconds>(left).count(), 60000)));
    inLibraryCall_ = true;
    WaitForNextEvent();
    inLibraryCall_ = false;
    timer_->stop();
    waitEnded_ = kinvora::Clock::now();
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
