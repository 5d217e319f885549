/*
 * Keeps the message bar's posted lines and decides, tick by tick, what the window shows. Notice
 * stamps a message with the clock's time of day and a 5 s span; Show posts it untimed. The first
 * tick after a post shows the active message and, for a timed one, starts timing. Later ticks
 * answer nothing until the span is over; then the message is cleared and the following tick hides
 * the bar.
 */
#include "core/MessageBar.h"

#include <QTime>

namespace {
constexpr double kNoticeMs = 5000;
constexpr double kDaySeconds = 86400;
}  // namespace

double TimeOfDaySeconds() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

// An empty clock falls back to the local time of day, so now() always has a function to call.
MessageBar::MessageBar(Clock clock) : clock_(clock ? std::move(clock) : Clock(TimeOfDaySeconds)) {}

void MessageBar::SetMsgBar(const QString& line1, const QString& line2, bool show, bool timed, double start,
                           double durationMs) {
    MsgActive = false;
    MsgLine1 = line1;
    MsgLine2 = line2;
    MsgTimed = timed;
    MsgStart = start;
    MsgDurationMs = durationMs;
    MsgActive = show;
}

void MessageBar::Notice(const QString& line1, const QString& line2) {
    SetMsgBar(line1, line2, true, true, now(), kNoticeMs);
}

void MessageBar::Show(const QString& line1, const QString& line2) { SetMsgBar(line1, line2, true, false, 0, 0); }

std::optional<MessageBar::Shown> MessageBar::tick() {
    Shown shown;
    if (timing_) {
        // The start is a time of day: a message posted before midnight keeps
        // counting after it.
        double elapsed = now() - MsgStart;
        // Across midnight: posted at 86398 s, now 2 s, elapsed is -86396 + 86400 = 4 s, so a 5000
        // ms notice still runs.
        if (elapsed < 0) elapsed += kDaySeconds;
        if (elapsed * 1000 <= MsgDurationMs) return std::nullopt;
        timing_ = false;
        MsgTimed = false;
        MsgActive = false;
        return std::nullopt;  // the bar goes at the next tick
    } else if (MsgActive) {
        shown.text = MsgLine1 + QLatin1Char('\n') + MsgLine2;
        // Timing starts only once the message has been shown.
        timing_ = MsgTimed;
    } else {
        shown.labelHidden = true;
    }
    shown.barVisible = MsgActive;
    return shown;
}

void MessageBar::reset() {
    Hide();
    timing_ = false;
}
