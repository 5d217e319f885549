#pragma once
// What the RUNA and DOMA models share: input and output names, the output
// mask, the channel objects, the keyboard buffer, the display text and the
// values last read from the board; on a RUNA also encoder, backlight and
// buzzer. The board switch never sends an I/O model to the board; the page's
// refresh talks to the library itself.
#include <QString>

#include <array>
#include <cstdint>
#include <string>

#include "models/BoardModel.h"
#include "models/COutChannel.h"
#include "models/IOBoardView.h"
#include "models/SettingsTable.h"

class IOBoardModel : public BoardModel {
public:
    static constexpr int kMaxChannels = 8;

    // Names of input and output n = 1..count (input/output n-1); "" outside.
    QString InputName(int n) const;
    void setInputName(int n, const QString& name);
    QString MaskOutputName(int n) const;
    void setMaskOutputName(int n, const QString& name);

    int16_t MaskOutput() const { return maskOutput_; }
    void setMaskOutput(int16_t mask) { maskOutput_ = mask; }
    QString KeyboardBuffer() const { return keyboardBuffer_; }
    void setKeyboardBuffer(const QString& keys) { keyboardBuffer_ = keys; }
    // Lines separated by CR LF.
    QString DisplayText() const { return displayText_; }
    void setDisplayText(const QString& text) { displayText_ = text; }

    // The channel object of output `index`; nullptr outside 0..count-1.
    COutChannel* SingleChannels(int index);

    void InitProperties() override;
    void InitBoard() override;
    // Nothing is sent from the properties of an I/O board.
    void Properties_to_Board() override {}
    void Board_to_PropertiesAndGUIStatus() override;
    // Both flags are ignored: the whole page is filled.
    void Properties_to_GUI(bool bUpdateDataInput, bool bUpdateDataOutput) override;
    void GUI_to_Properties() override;

    // The values last read from the board, as kept for showing them again.
    int16_t inputState() const { return inputState_; }
    int16_t analogInput(int channel) const { return channel == 0 ? analog0_ : analog1_; }
    int16_t outputState() const { return outputState_; }

protected:
    struct Layout {
        int channels;       // inputs, outputs and channel objects alike
        int lcdLines;
        int lcdColumns;
        bool hasEncoderBacklightBuzzer;
        IOBoardView* (*view)(const PageViews&);
    };
    IOBoardModel(PanelContext& ctx, const Layout& layout);

    // RUNA only.
    int32_t encoderPosition_ = 0;
    int16_t backlightMode_ = 0;
    int16_t backlightTime_ = 0;
    int16_t buzzerTime_ = 0;
    int32_t encoderPositionRead_ = 0;
    int32_t encoderSpeed_ = 0;

private:
    std::string address() const { return BoardAddress().toStdString(); }
    QString clearedDisplayText() const;
    void clearDisplayBox();
    void showExtras(IOBoardView& v);
    void readExtras(const IOBoardView& v);

    Layout layout_;
    std::array<QString, kMaxChannels> inputNames_;
    std::array<QString, kMaxChannels> maskOutputNames_;
    int16_t maskOutput_ = 0;
    QString keyboardBuffer_;
    QString displayText_;
    std::array<COutChannel, kMaxChannels> outChannels_;
    int16_t inputState_ = 0;
    int16_t analog0_ = 0;
    int16_t analog1_ = 0;
    int16_t outputState_ = 0;
};
