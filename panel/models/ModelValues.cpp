/*
 * Carries out the panel's number conversions on top of the library's parser and formatter. It
 * raises the library's error type, with the panel's source, for texts that are no number and for
 * values that do not fit.
 */
#include "models/ModelValues.h"

#include <cmath>
#include <limits>

#include "kinvora/Error.h"
#include "kinvora/Variant.h"

namespace models {

namespace {

[[noreturn]] void typeMismatch() {
    throw kinvora::Error(kinvora::kTypeMismatch, kPanelErrorSource, kinvora::kTypeMismatchText);
}

[[noreturn]] void overflow() {
    throw kinvora::Error(kinvora::kOverflow, kPanelErrorSource, kinvora::kOverflowText);
}

// Rounding comes before the range check: for int16, 32767.4 gives 32767 but 32767.5 rounds to
// 32768 and overflows. 2.5 gives 2 and 3.5 gives 4; infinity and NaN overflow.
template <class Int>
Int toWhole(double value) {
    if (!std::isfinite(value)) overflow();
    const double r = std::nearbyint(value);  // default rounding: halves to even
    if (r < static_cast<double>(std::numeric_limits<Int>::min()) ||
        r > static_cast<double>(std::numeric_limits<Int>::max()))
        overflow();
    return static_cast<Int>(r);
}

}  // namespace

double textToNumber(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    // A parse that yields infinity counts as no number.
    if (auto n = kinvora::parseNumber(std::string_view(bytes.constData(), bytes.size())); n && std::isfinite(*n))
        return *n;
    typeMismatch();
}

int16_t toInt16(double value) { return toWhole<int16_t>(value); }
int32_t toInt32(double value) { return toWhole<int32_t>(value); }

int32_t toInt32Clamped(double value) {
    // NaN gives 0; infinities and anything beyond the range give the nearest limit.
    if (std::isnan(value)) return 0;
    const double r = std::nearbyint(value);
    if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

int16_t textToInt16(const QString& text) { return toInt16(textToNumber(text)); }
int32_t textToInt32(const QString& text) { return toInt32(textToNumber(text)); }

bool textToBool(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    // Any text other than True or False must be a number, so the empty text raises the
    // type-mismatch error.
    return textToNumber(t) != 0;
}

QString numberText(double value) { return QString::fromStdString(kinvora::numberToText(value)); }

QString AnalogToVoltText(double raw) {
    // e.g. raw 128: 128/255*1000 is 501.96, which rounds to 502 and gives "5.02".
    const double volts = std::nearbyint(raw / 255.0 * 10.0 * 100.0) / 100.0;
    QString text = QString::number(volts, 'f', 2);
    // A small negative raw value rounds to negative zero, which would print as "-0.00"; the sign
    // is dropped.
    if (text.startsWith(QLatin1Char('-')) && volts == 0) text.remove(0, 1);
    return text;
}

int16_t VoltTextToAnalog(const QString& text) {
    // Only the number at the start counts, as in "5.02 V"; no number reads as 0.
    const QString t = text.trimmed();
    double best = 0;
    // Every prefix is tried and the last one that parses wins; e.g. "5.02 V" gives 5.02, and
    // 5.02*255/10 = 128.01 rounds to 128.
    for (qsizetype n = 1; n <= t.size(); ++n) {
        const QByteArray bytes = t.left(n).toLatin1();
        if (auto v = kinvora::parseNumber(std::string_view(bytes.constData(), bytes.size()))) best = *v;
    }
    return toInt16(best * 255.0 / 10.0);
}

}  // namespace models
