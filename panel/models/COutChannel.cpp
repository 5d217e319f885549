/*
 * Implements the output-channel value store and its three forms: the file text, the page's
 * channel-table entry and the page's editor controls. Every conversion walks kOutChannelFields, so
 * the field order, ranges and controls come from that one table. COutChannel's setter enforces
 * each field's range and keeps the old value otherwise.
 */
#include "models/COutChannel.h"

#include <QStringList>

#include "models/ModelValues.h"

COutChannel::COutChannel() {
    // Each field starts at its initial value, which together form the file default "0,0,1,1,0".
    for (int f = 0; f < kFieldCount; ++f) values_[f] = kOutChannelFields[f].initial;
}

void COutChannel::set(Field f, double v) {
    if (f < 0 || f >= kFieldCount) return;
    // The range is checked before the cast: 70000 for T1 is dropped, while 2.7 for the action is
    // stored as 2 by truncation.
    if (v >= kOutChannelFields[f].min && v <= kOutChannelFields[f].max) values_[f] = static_cast<int32_t>(v);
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
        // Given "3,1", the last three fields come from the defaults, which gives 3,1,1,1,0.
        const QString& text = f < given.size() ? given[f] : defaults[f];
        // Whole numbers, nearest with halves to even; a value too large for
        // any field is out of range like any other and is dropped.
        set(static_cast<Field>(f), static_cast<double>(models::toInt32Clamped(models::textToNumber(text))));
    }
}

void CopyOutChannelToEntry(const COutChannel* outChannel, OutChannelSettings& entry) {
    if (!outChannel) return;
    for (int f = 0; f < kOutChannelFieldCount; ++f) entry.*kOutChannelFields[f].entry = outChannel->value(f);
}

void CopyEntryToOutChannel(const OutChannelSettings& entry, COutChannel* outChannel) {
    if (!outChannel) return;
    for (int f = 0; f < kOutChannelFieldCount; ++f) outChannel->setValue(f, entry.*kOutChannelFields[f].entry);
}

void ShowChannelInEditor(IOBoardView& view, const OutChannelSettings& entry, bool unknownActionSelectsFirst,
                         bool withNumericFields) {
    using V = IOBoardView;
    for (const OutChannelField& f : kOutChannelFields) {
        const int32_t v = entry.*f.entry;
        switch (f.editor) {
            case ChannelEditor::ActionOption:
                if (v >= f.min && v <= f.max) view.selectOption(V::Option::PulsesActions, v);
                else if (unknownActionSelectsFirst) view.selectOption(V::Option::PulsesActions, 0);
                break;
            case ChannelEditor::InitStateLed:
                // Any nonzero init state lights the lamp.
                view.setLed(V::Led::StateOutputLED, 0, v != 0);
                break;
            case ChannelEditor::NumericBox:
                if (withNumericFields) view.setBoxText(f.box, QString::number(v));
                break;
        }
    }
}

OutChannelSettings ReadChannelFromEditor(const IOBoardView& view) {
    using V = IOBoardView;
    OutChannelSettings entry;
    for (const OutChannelField& f : kOutChannelFields) {
        int32_t& v = entry.*f.entry;
        switch (f.editor) {
            case ChannelEditor::ActionOption:
                // If several options are selected, the highest index wins.
                v = -1;  // no option selected: no action
                for (int i = f.min; i <= f.max; ++i)
                    if (view.isOptionSelected(V::Option::PulsesActions, i)) v = i;
                break;
            case ChannelEditor::InitStateLed:
                v = view.led(V::Led::StateOutputLED, 0);
                break;
            case ChannelEditor::NumericBox:
                // The box value is not range-checked here; COutChannel's setter does that when the
                // entry is copied into a channel.
                v = models::toInt32(view.boxValue(f.box));
                break;
        }
    }
    return entry;
}
