#pragma once
// Conversions between the texts of files and panels and the typed values of
// the board models, with the rules of the panel's number handling: texts are
// read with "." as decimal point, whole-number conversions round to the
// nearest with halves to the even neighbour, and a text that is no number or
// a value that does not fit raises an error for the caller to report.
#include <QString>

#include <cstdint>

namespace models {

// Source of the errors raised by the panel's own conversions.
inline constexpr const char* kPanelErrorSource = "Kinvora";

// The number a text holds (blanks around it allowed); raises the
// type-mismatch error for any other text, the empty one included.
double textToNumber(const QString& text);

// Whole numbers, nearest with halves to even; the overflow error when the
// result does not fit the type.
int16_t toInt16(double value);
int32_t toInt32(double value);
// Nearest with halves to even, held to the 32-bit range, for arguments that
// the library checks itself: a value beyond the range still reaches its check.
int32_t toInt32Clamped(double value);

int16_t textToInt16(const QString& text);
int32_t textToInt32(const QString& text);
// A tick or flag written as a number: 0 false, any other number true.
bool textToBool(const QString& text);

// The decimal text of a number: whole numbers without a fraction, "." as
// decimal point, the negative zero as "0".
QString numberText(double value);

// Raw analog value 0..255 (0..10 V) as volts with two decimals, e.g. "5.02".
QString AnalogToVoltText(double raw);
// The number at the start of a volt text back to the raw value 0..255.
int16_t VoltTextToAnalog(const QString& text);

}  // namespace models
