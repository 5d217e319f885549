#pragma once
// The main window's two-line message bar: state written by SetMsgBar and
// shown (and timed out) by the main window's 350 ms timer.
#include <QString>

struct MsgBarInfo {
    QString MsgLine1;
    QString MsgLine2;
    bool MsgActive = false;
    bool MsgTimed = false;
    float MsgStart = 0;       // seconds since midnight
    float MsgDurationMs = 0;
};

extern MsgBarInfo gMsgBar;

void SetMsgBar(const QString& line1, const QString& line2, bool show, bool timed, float start,
               float durationMs);

// Seconds since midnight with a fraction, the start of a timed message.
float TimeOfDaySeconds();
