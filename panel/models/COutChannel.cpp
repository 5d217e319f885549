#include "models/COutChannel.h"

#include <QStringList>

#include "models/ModelValues.h"

namespace {

// One row per channel value, in the order of the file form.
struct ChannelField {
    int32_t initial;
    int32_t min;
    int32_t max;
};
constexpr ChannelField kFields[] = {
    {0, 0, 3},      // ChAction
    {0, 0, 1},      // ChInitState
    {1, 1, 65535},  // ChPulsesT1
    {1, 1, 65535},  // ChPulsesT2
    {0, 0, 255},    // ChPulsesCount
};

}  // namespace

COutChannel::COutChannel() {
    for (int f = 0; f < kFieldCount; ++f) values_[f] = kFields[f].initial;
}

void COutChannel::set(Field f, double v) {
    if (v >= kFields[f].min && v <= kFields[f].max) values_[f] = static_cast<int32_t>(v);
}

QString COutChannel::toFileValue() const {
    QStringList parts;
    for (int32_t v : values_) parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

void COutChannel::fromFileValue(const QString& value) {
    const QStringList defaults = QString::fromLatin1(kDefaultFileValue).split(QLatin1Char(','));
    const QStringList given = value.isEmpty() ? QStringList() : value.split(QLatin1Char(','));
    for (int f = 0; f < kFieldCount; ++f) {
        const QString& text = f < given.size() ? given[f] : defaults[f];
        // Whole numbers, nearest with halves to even; a value too large for
        // any field is out of range like any other and is dropped.
        set(static_cast<Field>(f), static_cast<double>(models::toInt32Clamped(models::textToNumber(text))));
    }
}
