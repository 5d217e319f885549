#pragma once
// The main window's two-line message bar: what is posted on it and when a
// timed message is over. The window asks `tick()` every 350 ms and shows what
// it answers. The clock is handed in so tests need no real time.
#include <QString>

#include <functional>
#include <optional>

class MessageBar {
public:
    // Seconds since midnight with a fraction.
    using Clock = std::function<double()>;
    // The local time of day by default.
    explicit MessageBar(Clock clock = {});

    QString MsgLine1;
    QString MsgLine2;
    bool MsgActive = false;
    bool MsgTimed = false;
    double MsgStart = 0;  // seconds since midnight
    double MsgDurationMs = 0;

    void SetMsgBar(const QString& line1, const QString& line2, bool show, bool timed, double start,
                   double durationMs);
    // Shown for 5 s from now.
    void Notice(const QString& line1, const QString& line2 = QString());
    // Shown until the next message.
    void Show(const QString& line1, const QString& line2 = QString());
    void Hide() { SetMsgBar(QString(), QString(), false, false, 0, 0); }

    double now() const { return clock_(); }

    // What the window shows after a tick: the bar shown or hidden; the label
    // shown with `text`, hidden, or (neither set) left as it is.
    struct Shown {
        bool barVisible = false;
        std::optional<QString> text;
        bool labelHidden = false;
    };
    // One tick of the window's timer; nullopt while a timed message runs and
    // in the tick that ends it.
    std::optional<Shown> tick();
    // Back to a fresh start: nothing posted, nothing timing.
    void reset();

private:
    Clock clock_;
    bool timing_ = false;
};

// Seconds since midnight with a fraction, on the local clock.
double TimeOfDaySeconds();
