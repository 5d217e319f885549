#include "shell/QtEventPump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <memory>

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
    std::unique_ptr<QSocketNotifier> notifier;
    if (fd >= 0) notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(static_cast<int>(std::min<long long>(left, 60000)));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void WaitForNextEvent() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
