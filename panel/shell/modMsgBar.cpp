/*
 * Keeps the one global message-bar state that SetMsgBar fills, and the clock a timed message
 * starts from.
 */
#include "modMsgBar.h"

#include <QTime>

MsgBarInfo gMsgBar;

void SetMsgBar(const QString& line1, const QString& line2, bool show, bool timed, float start,
               float durationMs) {
    gMsgBar.MsgActive = false;
    gMsgBar.MsgLine1 = line1;
    gMsgBar.MsgLine2 = line2;
    gMsgBar.MsgTimed = timed;
    gMsgBar.MsgStart = start;
    gMsgBar.MsgDurationMs = durationMs;
    gMsgBar.MsgActive = show;
}

// For example, 13:00:00.500 gives 46800.5.
float TimeOfDaySeconds() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0f; }
