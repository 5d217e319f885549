#pragma once
// Listens to the library's traffic reports while the monitor is open. With
// no listener the library skips its report entirely.
#include <QElapsedTimer>

class TrafficLog;

class TrafficTap {
public:
    explicit TrafficTap(TrafficLog& log) : log_(log) {}
    ~TrafficTap() { stop(); }
    void start();
    void stop();
    bool listening() const { return listening_; }

private:
    TrafficLog& log_;
    QElapsedTimer clock_;
    bool listening_ = false;
};
