/*
 * Turns a step speed into revolutions per minute and shows that figure with one decimal.
 */
#include "models/modMacro.h"

#include <cmath>

double CalcRPM(double speed, int32_t stepsPerRevolution) {
    if (stepsPerRevolution == 0) return 0;
    return std::nearbyint(speed / stepsPerRevolution * 60.0 * 10.0) / 10.0;
}

QString RPMText(double rpm) {
    if (rpm == 0) rpm = 0;  // no "-0.0"
    return QString::number(rpm, 'f', 1);
}
