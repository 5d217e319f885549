#pragma once
// The parameters of one output channel of an I/O board for its single-channel
// actions. Each setter keeps the value only when it lies in the accepted
// range; any other value is dropped without an error.
//
// The five channel values are described once, in kOutChannelFields: their
// order (the file form's), their ranges, the field of a page's channel-table
// entry that remembers them and the control of the page's channel editor
// that shows them. The channel object, the file form, the page's channel
// table copies and the editor all run from that table.
#include <QString>

#include <array>
#include <cstdint>

#include "models/IOBoardView.h"

// The remembered settings of one output channel on an I/O page: one entry of
// the page's channel table.
struct OutChannelSettings {
    int32_t Action = 0;       // 0 set state, 1 one shot, 2 continuous pulses, 3 train pulses
    int32_t InitState = 0;    // the state to set, or the first level of the pulses
    int32_t PulsesT1 = 0;     // ms
    int32_t PulsesT2 = 0;     // ms
    int32_t PulsesCount = 0;  // pulses of a train, 0..255
    bool operator==(const OutChannelSettings&) const = default;
};

// Where the channel editor shows a value.
enum class ChannelEditor {
    ActionOption,  // the option PulsesActions(value)
    InitStateLed,  // the lamp StateOutputLED
    NumericBox,    // the numeric field `box`
};

struct OutChannelField {
    const char* name;                        // the channel object's property
    int32_t OutChannelSettings::*entry;      // the table entry's field
    int32_t initial, min, max;               // the channel object's start value and range
    ChannelEditor editor;
    IOBoardView::Box box;                    // for ChannelEditor::NumericBox
};

inline constexpr int kOutChannelFieldCount = 5;

// In the order of the file form.
inline constexpr std::array<OutChannelField, kOutChannelFieldCount> kOutChannelFields{{
    {"ChAction", &OutChannelSettings::Action, 0, 0, 3, ChannelEditor::ActionOption, {}},
    {"ChInitState", &OutChannelSettings::InitState, 0, 0, 1, ChannelEditor::InitStateLed, {}},
    {"ChPulsesT1", &OutChannelSettings::PulsesT1, 1, 1, 65535, ChannelEditor::NumericBox,
     IOBoardView::Box::PulsesT1Value},
    {"ChPulsesT2", &OutChannelSettings::PulsesT2, 1, 1, 65535, ChannelEditor::NumericBox,
     IOBoardView::Box::PulsesT2Value},
    {"ChPulsesCount", &OutChannelSettings::PulsesCount, 0, 0, 255, ChannelEditor::NumericBox,
     IOBoardView::Box::PulsesCountValue},
}};

class COutChannel {
public:
    COutChannel();

    int32_t ChAction() const { return values_[kAction]; }          // 0..3
    int32_t ChInitState() const { return values_[kInitState]; }    // 0..1
    int32_t ChPulsesT1() const { return values_[kT1]; }            // 1..65535 ms
    int32_t ChPulsesT2() const { return values_[kT2]; }            // 1..65535 ms
    int16_t ChPulsesCount() const { return static_cast<int16_t>(values_[kCount]); }  // 0..255

    void setChAction(int32_t v) { set(kAction, v); }
    void setChInitState(int32_t v) { set(kInitState, v); }
    void setChPulsesT1(int32_t v) { set(kT1, v); }
    void setChPulsesT2(int32_t v) { set(kT2, v); }
    void setChPulsesCount(int32_t v) { set(kCount, v); }

    // Value f of kOutChannelFields, and its setter (out of range: dropped).
    int32_t value(int f) const { return values_.at(f); }
    void setValue(int f, double v) { set(static_cast<Field>(f), v); }

    // The file form: the five values in the order action, init state, T1,
    // T2, count, joined by "," ("2,1,100,50,0").
    QString toFileValue() const;
    // Takes a file value through the setters. Missing trailing fields come
    // from "0,0,1,1,0" (an empty value takes all five), fields beyond the
    // fifth are ignored, a field out of range is dropped; a field that is
    // not a number raises the type-mismatch error.
    void fromFileValue(const QString& value);

    static constexpr const char* kDefaultFileValue = "0,0,1,1,0";

private:
    enum Field { kAction, kInitState, kT1, kT2, kCount, kFieldCount };
    static_assert(kFieldCount == kOutChannelFieldCount);
    void set(Field f, double v);

    std::array<int32_t, kFieldCount> values_{};
};

// The page's channel-table copies, field by field from kOutChannelFields;
// a null object changes nothing.
void CopyOutChannelToEntry(const COutChannel* outChannel, OutChannelSettings& entry);
void CopyEntryToOutChannel(const OutChannelSettings& entry, COutChannel* outChannel);

// The page's channel editor (action options, init-state lamp, time and count
// fields) showing a table entry. An action outside the options selects the
// first option when `unknownActionSelectsFirst`, else leaves the options as
// they are; the numeric fields are left alone unless `withNumericFields`.
void ShowChannelInEditor(IOBoardView& view, const OutChannelSettings& entry, bool unknownActionSelectsFirst,
                         bool withNumericFields = true);
// What the channel editor holds now, as a table entry (action -1 when no option is selected).
OutChannelSettings ReadChannelFromEditor(const IOBoardView& view);
