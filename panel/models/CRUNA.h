#pragma once
// The model of one RUNA I/O controller: eight inputs and outputs, two analog
// inputs, an encoder, a keyboard, a 4-line display of 20 characters with
// backlight, and a buzzer.
#include "models/IOBoardModel.h"

class CRUNA : public IOBoardModel {
public:
    explicit CRUNA(PanelContext& ctx);

    QString BoardType() const override { return QStringLiteral("RUNA"); }

    static constexpr int kChannels = 8;

    // Position the encoder is preset to.
    int32_t EncoderPosition() const { return encoderPosition_; }
    void setEncoderPosition(int32_t position) { encoderPosition_ = position; }
    // 0 off, 1 on, 2 timer.
    int16_t BacklightMode() const { return backlightMode_; }
    void setBacklightMode(int16_t mode) { backlightMode_ = mode; }
    // 0 off, 255 on, or the timer's seconds.
    int16_t BacklightTime() const { return backlightTime_; }
    void setBacklightTime(int16_t time) { backlightTime_ = time; }
    // Tenths of a second.
    int16_t BuzzerTime() const { return buzzerTime_; }
    void setBuzzerTime(int16_t time) { buzzerTime_ = time; }

    int32_t encoderPositionRead() const { return encoderPositionRead_; }
    int32_t encoderSpeed() const { return encoderSpeed_; }
};
