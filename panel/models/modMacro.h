#pragma once
// Small helpers shared by the stepper pages and the board models.
#include <QString>

#include <cstdint>

class QComboBox;

// Revolutions per minute: speed (steps per second) / steps per revolution x 60,
// rounded to one decimal with halves to the even digit. A motor of 0 steps per
// revolution gives 0.
double CalcRPM(double speed, int32_t stepsPerRevolution);

// The revolutions per minute as shown: at least one integer digit, exactly one
// decimal, "." as decimal point ("722.8", "0.0").
QString RPMText(double rpm);

// Selects the first item that begins with `text`, compared without regard to
// case; an empty text or one that begins no item leaves no item selected. The
// combo box's signals are held back, so its change reaction does not run.
void SelectComboText(const QString& text, QComboBox* combo);
