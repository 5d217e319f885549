#pragma once
// The parameters of one output channel of an I/O board for its single-channel
// actions. Each setter keeps the value only when it lies in the accepted
// range; any other value is dropped without an error.
#include <QString>

#include <array>
#include <cstdint>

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
    void set(Field f, double v);

    std::array<int32_t, kFieldCount> values_{};
};
