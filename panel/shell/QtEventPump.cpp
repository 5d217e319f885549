#include "shell/QtEventPump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>

QtEventPump::QtEventPump() = default;
QtEventPump::~QtEventPump() = default;

void QtEventPump::deliverPending() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Without a running QEventLoop, objects released with deleteLater() are
    // only freed when asked for explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void QtEventPump::waitUntil(int fd, kinvora::Clock::time_point deadline) {
    using namespace std::chrono;
    const auto left = ceil<milliseconds>(deadline - kinvora::Clock::now()).count();
    if (left <= 0) return;
    // The notifier and the timer only wake the dispatcher; either of them, or
    // any other event, ends the wait.
    if (fd >= 0 && (fd != notifierFd_ || !notifier_)) {
        notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        notifierFd_ = fd;
    }
    if (fd >= 0) notifier_->setEnabled(true);
    if (!timer_) {
        timer_ = std::make_unique<QTimer>();
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::PreciseTimer);
    }
    timer_->start(static_cast<int>(std::min<long long>(left, 60000)));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    timer_->stop();
    // A port may close and its number be reused: the watch is only on while waiting.
    if (notifier_) notifier_->setEnabled(false);
}

void WaitForNextEvent() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
