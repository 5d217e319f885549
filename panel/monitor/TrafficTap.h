#pragma once
// Listens to the library's traffic reports while the monitor is open. With
// no listener the library skips its report entirely.
#include <QElapsedTimer>

#include <QString>

#include <functional>

class TrafficLog;
namespace kinvora {
class Kinvora;
}

class TrafficTap {
public:
    // Each report of the panel's two front objects goes to `sink` (time in ms
    // since the first start, request, answer, and the other program's name
    // when the line is shared through kinvora-gateway and the exchange was
    // that program's; empty for ours).
    using Sink = std::function<void(int64_t, const QString&, const QString&, const QString&)>;
    TrafficTap(kinvora::Kinvora& lib, kinvora::Kinvora& libWait, Sink sink)
        : lib_(lib), libWait_(libWait), sink_(std::move(sink)) {}
    ~TrafficTap() { stop(); }
    void start();
    void stop();
    bool listening() const { return listening_; }

private:
    kinvora::Kinvora& lib_;
    kinvora::Kinvora& libWait_;
    Sink sink_;
    QElapsedTimer clock_;
    bool listening_ = false;
};
