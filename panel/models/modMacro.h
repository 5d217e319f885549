#pragma once
// The revolutions-per-minute figures of the stepper pages and models.
#include <QString>

#include <cstdint>

// Revolutions per minute: speed (steps per second) / steps per revolution x 60,
// rounded to one decimal with halves to the even digit. A motor of 0 steps per
// revolution gives 0.
double CalcRPM(double speed, int32_t stepsPerRevolution);

// The revolutions per minute as shown: at least one integer digit, exactly one
// decimal, "." as decimal point ("722.8", "0.0").
QString RPMText(double rpm);
