/*
 * Keeps one I/O board's settings and last-read values and moves them between the board library,
 * the page and the settings file. The constructor lists every field once in table_, whose keyed
 * rows give the order of the file section, and InitProperties resets the fields from that table.
 * Board_to_PropertiesAndGUIStatus reads the board into the fields and writes the display text out.
 * Properties_to_GUI fills the page from the fields and GUI_to_Properties reads it back. The Layout
 * sets the channel count, the LCD size, whether the encoder, backlight and buzzer rows exist and
 * which bound page is used; with no page bound, the page steps do nothing.
 */
#include "models/IOBoardModel.h"

#include <QStringList>

#include "kinvora/CIOController.h"
#include "core/PanelContext.h"
#include "models/ModelValues.h"

namespace {

// Separator between LCD lines, both in the page's LCD text and in displayText_.
const QString kCrLf = QStringLiteral("\r\n");

// Bit i is set when lamp i reads 1; e.g. lamps 0 and 2 lit give 5. count is at most kMaxChannels,
// so the bits fit in 16.
int16_t litMask(const IOBoardView& v, IOBoardView::Led led, int count) {
    int16_t mask = 0;
    for (int i = 0; i < count; ++i)
        if (v.led(led, i) == 1) mask |= static_cast<int16_t>(1 << i);
    return mask;
}

// Lamp i shows bit i of the mask; bits at or above count are not shown.
void showMask(IOBoardView& v, IOBoardView::Led led, int count, int16_t mask) {
    for (int i = 0; i < count; ++i) v.setLed(led, i, (mask >> i) & 1);
}

}  // namespace

IOBoardModel::IOBoardModel(PanelContext& ctx, const Layout& layout) : BoardModel(ctx), layout_(layout) {
    // channels must not exceed kMaxChannels, because the name and channel arrays hold that many.
    const int n = layout_.channels;
    // In the order of the file keys; the rest only have defaults.
    for (int i = 0; i < n; ++i)
        table_.push_back({&inputNames_[i], 0, QStringLiteral("InputName%1").arg(i)});
    for (int i = 0; i < n; ++i)
        table_.push_back({&maskOutputNames_[i], 0, QStringLiteral("MaskOutputName%1").arg(i)});
    if (layout_.hasEncoderBacklightBuzzer) {
        table_.push_back({&encoderPosition_, 0, QStringLiteral("EncoderPosition")});
        table_.push_back({&backlightMode_, 0, QStringLiteral("BackLightMode")});
        table_.push_back({&backlightTime_, 0, QStringLiteral("BackLightTime")});
        table_.push_back({&buzzerTime_, 0, QStringLiteral("BuzzerTime")});
        // Read-back values have no file key, so reading and writing the file skip them.
        table_.push_back({&encoderPositionRead_, 0, {}});
        table_.push_back({&encoderSpeed_, 0, {}});
    }
    for (int i = 0; i < n; ++i)
        table_.push_back({&outChannels_[i], 0, QStringLiteral("SingleChannel%1").arg(i)});
    table_.push_back({&maskOutput_, 0, {}});
    table_.push_back({&keyboardBuffer_, 0, {}});
    table_.push_back({&inputState_, 0, {}});
    table_.push_back({&analog0_, 0, {}});
    table_.push_back({&analog1_, 0, {}});
    table_.push_back({&outputState_, 0, {}});
    InitProperties();
}

QString IOBoardModel::InputName(int n) const {
    return n >= 1 && n <= layout_.channels ? inputNames_[n - 1] : QString();
}
void IOBoardModel::setInputName(int n, const QString& name) {
    if (n >= 1 && n <= layout_.channels) inputNames_[n - 1] = name;
}
QString IOBoardModel::MaskOutputName(int n) const {
    return n >= 1 && n <= layout_.channels ? maskOutputNames_[n - 1] : QString();
}
void IOBoardModel::setMaskOutputName(int n, const QString& name) {
    if (n >= 1 && n <= layout_.channels) maskOutputNames_[n - 1] = name;
}

COutChannel* IOBoardModel::SingleChannels(int index) {
    return index >= 0 && index < layout_.channels ? &outChannels_[index] : nullptr;
}

QString IOBoardModel::clearedDisplayText() const {
    QStringList lines;
    // e.g. 2 lines of 16 columns give two lines of 16 blanks joined by CR LF, 34 characters in
    // all.
    for (int i = 0; i < layout_.lcdLines; ++i) lines << QString(layout_.lcdColumns, QLatin1Char(' '));
    return lines.join(kCrLf);
}

void IOBoardModel::clearDisplayBox() {
    if (IOBoardView* v = layout_.view(ctx_.views)) v->clearLCD();
}

void IOBoardModel::InitProperties() {
    // Channel objects keep their values; names, mask, buffer and cache go back to defaults.
    models::initSettings(table_);
    setAlreadyUsed(false);
    // The box is blanked before its text is taken, so displayText_ matches the blank box; without
    // a page, the blank text is built from the layout.
    clearDisplayBox();
    IOBoardView* v = layout_.view(ctx_.views);
    displayText_ = v ? v->lcdText() : clearedDisplayText();
}

void IOBoardModel::InitBoard() {
    // Defaults come first, so the mask, encoder position and backlight time sent are the reset
    // values.
    InitProperties();
    kinvora::CIOController& lib = ctx_.ioController();
    const std::string a = address();
    lib.SetOutput(a, maskOutput_);
    if (layout_.hasEncoderBacklightBuzzer) lib.SetEncoderPosition(a, encoderPosition_);
    // The box is blanked only when the library reports success (0).
    if (lib.ClearDisplay(a) == 0) clearDisplayBox();
    if (layout_.hasEncoderBacklightBuzzer) lib.Backlight(a, backlightTime_);
}

void IOBoardModel::Board_to_PropertiesAndGUIStatus() {
    kinvora::CIOController& lib = ctx_.ioController();
    const std::string a = address();
    int16_t value = 0;
    // Each value is stored only when its call returns 0; otherwise the last stored value stays.
    if (lib.GetInput(value, a) == 0) inputState_ = value;
    value = 0;
    if (lib.GetAnalogInput(value, a, 0) == 0) analog0_ = value;
    value = 0;
    if (lib.GetAnalogInput(value, a, 1) == 0) analog1_ = value;
    if (lib.GetOutput(value, a) == 0) outputState_ = value;
    if (layout_.hasEncoderBacklightBuzzer) {
        int32_t n = 0;
        if (lib.GetEncoderPosition(n, a) == 0) encoderPositionRead_ = n;
        if (lib.GetEncoderSpeed(n, a) == 0) encoderSpeed_ = n;
    }
    std::string keys;
    // Keys are appended, so earlier keys stay in the buffer until it is replaced from the page or
    // a setter.
    if (lib.GetKeyboardBuffer(keys, a, 16) == 0) keyboardBuffer_ += QString::fromStdString(keys);
    // The display text goes out only when it has exactly the board's number of lines.
    const QStringList lines = displayText_.split(kCrLf);
    if (lines.size() == layout_.lcdLines)
        for (int n = 0; n < layout_.lcdLines; ++n)
            lib.WriteLineDisplay(a, static_cast<int16_t>(n), lines[n].toStdString());
}

void IOBoardModel::Properties_to_GUI(bool, bool) {
    IOBoardView* v = layout_.view(ctx_.views);
    if (!v) return;
    using V = IOBoardView;
    const int n = layout_.channels;
    showMask(*v, V::Led::InputLED, n, inputState_);
    for (int i = 0; i < n; ++i) v->setText(V::Text::InputName, i, inputNames_[i]);
    v->setLabelText(V::Label::AnalogInputValue, 0, models::AnalogToVoltText(analog0_));
    v->setLabelText(V::Label::AnalogInputValue, 1, models::AnalogToVoltText(analog1_));
    showMask(*v, V::Led::OutputLED, n, outputState_);
    showMask(*v, V::Led::MaskOutputLED, n, maskOutput_);
    for (int i = 0; i < n; ++i) v->setText(V::Text::MaskOutputName, i, maskOutputNames_[i]);
    for (int i = 0; i < n; ++i) v->OutChannelToChannel(&outChannels_[i], i);

    // The channel editor shows channel 0, as just copied into the table.
    OutChannelSettings first;
    CopyOutChannelToEntry(&outChannels_[0], first);
    ShowChannelInEditor(*v, first, false);
    // Selecting entry 0 runs the list's change reaction.
    v->setOutputIDIndex(0);

    if (layout_.hasEncoderBacklightBuzzer) {
        v->setBoxText(V::Box::EncoderPositionValue, QString::number(encoderPosition_));
        v->setLabelText(V::Label::EncoderPositionValue, 0, QString::number(encoderPositionRead_));
        v->setLabelText(V::Label::EncoderSpeedValue, 0, QString::number(encoderSpeed_));
    }
    v->setText(V::Text::BufferKey, 0, keyboardBuffer_);
    v->setText(V::Text::DisplayLCD, 0, displayText_);
    if (layout_.hasEncoderBacklightBuzzer) showExtras(*v);
}

void IOBoardModel::showExtras(IOBoardView& v) {
    using V = IOBoardView;
    // A mode outside 0..2 leaves the option group and the backlight slider as they are; the slider
    // shows the time only in mode 2.
    if (backlightMode_ >= 0 && backlightMode_ <= 2) {
        v.selectOption(V::Option::Backlight, backlightMode_);
        if (backlightMode_ == 2) v.setSliderValue(V::Slider::Backlight, backlightTime_);
    }
    v.setSliderValue(V::Slider::Buzzer, buzzerTime_);
}

void IOBoardModel::GUI_to_Properties() {
    IOBoardView* v = layout_.view(ctx_.views);
    if (!v) return;
    using V = IOBoardView;
    const int n = layout_.channels;
    inputState_ = litMask(*v, V::Led::InputLED, n);
    for (int i = 0; i < n; ++i) inputNames_[i] = v->text(V::Text::InputName, i);
    analog0_ = models::VoltTextToAnalog(v->labelText(V::Label::AnalogInputValue, 0));
    analog1_ = models::VoltTextToAnalog(v->labelText(V::Label::AnalogInputValue, 1));
    outputState_ = litMask(*v, V::Led::OutputLED, n);
    maskOutput_ = litMask(*v, V::Led::MaskOutputLED, n);
    for (int i = 0; i < n; ++i) maskOutputNames_[i] = v->text(V::Text::MaskOutputName, i);
    for (int i = 0; i < n; ++i) v->ChannelToOutChannel(i, &outChannels_[i]);
    if (layout_.hasEncoderBacklightBuzzer) {
        // The box's accepted value is rounded with halves to even; a value beyond 32 bits raises
        // the overflow error.
        encoderPosition_ = models::toInt32(v->boxValue(V::Box::EncoderPositionValue));
        // The labels are parsed as numbers; a label that is no number raises the type-mismatch
        // error.
        encoderPositionRead_ = models::textToInt32(v->labelText(V::Label::EncoderPositionValue, 0));
        encoderSpeed_ = models::textToInt32(v->labelText(V::Label::EncoderSpeedValue, 0));
    }
    keyboardBuffer_ = v->text(V::Text::BufferKey, 0);
    displayText_ = v->lcdText();
    if (layout_.hasEncoderBacklightBuzzer) readExtras(*v);
}

void IOBoardModel::readExtras(const IOBoardView& v) {
    using V = IOBoardView;
    // With no option selected, mode and time keep their values; modes 0 and 1 set a fixed time,
    // and mode 2 takes the slider's.
    if (v.isOptionSelected(V::Option::Backlight, 0)) {
        backlightMode_ = 0;
        backlightTime_ = 0;
    } else if (v.isOptionSelected(V::Option::Backlight, 1)) {
        backlightMode_ = 1;
        backlightTime_ = 255;
    } else if (v.isOptionSelected(V::Option::Backlight, 2)) {
        backlightMode_ = 2;
        backlightTime_ = static_cast<int16_t>(v.sliderValue(V::Slider::Backlight));
    }
    buzzerTime_ = static_cast<int16_t>(v.sliderValue(V::Slider::Buzzer));
}

