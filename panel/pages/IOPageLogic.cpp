/*
 * Drives an I/O page's board traffic through the library's I/O controller. A control posts its
 * action as a numeric code into the shared pending-action slot, and Exec later maps that code back
 * through the layout and runs it for the selected board. Poll refreshes inputs, outputs, analog
 * values, the encoder, the keyboard buffer and the display. A per-channel settings list keeps each
 * output channel's editor values between channel choices, and library errors become a message-bar
 * notice.
 */
#include "pages/IOPageLogic.h"

#include <QStringList>

#include "kinvora/CIOController.h"
#include "kinvora/Error.h"
#include "kinvora/EventPump.h"
#include "models/BoardModel.h"
#include "core/PanelContext.h"
#include "models/ModelValues.h"
#include "monitor/PlotFeed.h"
#include "models/Boards.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

using V = IOBoardView;

}  // namespace

// The codes 102 to 107 are the values this page posts into the pending-action slot, and Exec
// matches them back to actions.
const IOPageLayout& RUNALayout() {
    static const IOPageLayout layout{"RUNA", 8, 4, 20, true, false,
                                     {{102, IOAction::OutputMask},
                                      {103, IOAction::SingleChannel},
                                      {104, IOAction::EncoderPosition},
                                      {105, IOAction::ClearDisplay},
                                      {106, IOAction::Backlight},
                                      {107, IOAction::Buzzer}}};
    return layout;
}

// This layout has no code for the encoder, backlight or buzzer actions, so codeOf returns 0 for
// them.
const IOPageLayout& DOMALayout() {
    static const IOPageLayout layout{"DOMA", 4, 2, 16, false, true,
                                     {{152, IOAction::OutputMask},
                                      {153, IOAction::SingleChannel},
                                      {154, IOAction::ClearDisplay}}};
    return layout;
}

IOPageLogic::IOPageLogic(PanelContext& ctx, const IOPageLayout& layout)
    : ctx_(ctx), layout_(layout), channels_(layout.channels) {}

// A library refusal (a value outside its range) or a missing command object
// ends the action or refresh with a notice instead of ending the program.
void IOPageLogic::report(const kinvora::Error& e) { ctx_.msgBar.Notice(QString::fromStdString(e.description())); }

QString IOPageLogic::shownAddress() const { return ctx_.SelectedBoard.Address.trimmed(); }

void IOPageLogic::post(IOAction action) { ctx_.PendingAction = codeOf(action); }

// The first matching entry wins. An action absent from the layout gives 0, and Exec then finds no
// match and does nothing.
int16_t IOPageLogic::codeOf(IOAction action) const {
    for (const IOActionCode& a : layout_.actions)
        if (a.action == action) return a.code;
    return 0;
}

// A channel outside 0 to channels-1 is ignored, and the same holds for the reverse copy below.
void IOPageLogic::OutChannelToChannel(const COutChannel* outChannel, int channel) {
    if (channel < 0 || channel >= layout_.channels) return;
    CopyOutChannelToEntry(outChannel, channels_[channel]);
}

void IOPageLogic::ChannelToOutChannel(int channel, COutChannel* outChannel) {
    if (channel < 0 || channel >= layout_.channels) return;
    CopyEntryToOutChannel(channels_[channel], outChannel);
}

void IOPageLogic::ChooseChannel(int index) {
    if (!view_ || index < 0 || index >= layout_.channels) return;
    OutChannelSettings& entry = channels_[index];
    // The raise to the minimum happens only once the fields are ready, so an early call stores
    // nothing new.
    if (fieldsReady_) {
        // A time never set (0) is shown, and kept, as the shortest time.
        for (const OutChannelField& f : kOutChannelFields)
            if (f.editor == ChannelEditor::NumericBox && entry.*f.entry == 0 && f.min > 0) entry.*f.entry = f.min;
    }
    ShowChannelInEditor(*view_, entry, true, fieldsReady_);
}

// This returns nullopt when no selected board model has this page's kind or when no view is bound.
std::optional<std::string> IOPageLogic::boardAddress() const {
    BoardModel* model = SelectedModelOfType(ctx_, QString::fromLatin1(layout_.kind));
    if (!model || !view_) return std::nullopt;
    return ctx_.SelectedBoard.Address.trimmed().toStdString();
}

void IOPageLogic::Exec(int16_t code) {
    const auto address = boardAddress();
    if (!address) return;
    for (const IOActionCode& a : layout_.actions) {
        if (a.code != code) continue;
        try {
            execute(a.action, *address);
        } catch (const kinvora::Error& e) {
            report(e);
        }
        return;
    }
}

// Bit k is set when LED k reads 1. For example, LEDs 0 and 3 lit give 9, and a 16-bit mask covers
// at most 16 channels.
int16_t IOPageLogic::litMask(V::Led led) const {
    int16_t mask = 0;
    for (int k = 0; k < layout_.channels; ++k)
        if (view_->led(led, k) == 1) mask = static_cast<int16_t>(mask | (1 << k));
    return mask;
}

void IOPageLogic::showMask(V::Led led, int16_t mask) {
    for (int k = 0; k < layout_.channels; ++k) view_->setLed(led, k, (mask >> k) & 1);
}

void IOPageLogic::execute(IOAction action, const std::string& a) {
    kinvora::CIOController& lib = ctx_.ioController();
    switch (action) {
        case IOAction::OutputMask:
            lib.SetOutput(a, litMask(V::Led::MaskOutputLED));
            break;
        case IOAction::SingleChannel:
            SendChannelAction();
            break;
        case IOAction::EncoderPosition:
            lib.SetEncoderPosition(a, models::toInt32(view_->boxValue(V::Box::EncoderPositionValue)));
            break;
        case IOAction::ClearDisplay:
            // The page's LCD is emptied only when the library reports success (0).
            if (lib.ClearDisplay(a) == 0) view_->clearLCD();
            break;
        case IOAction::Backlight: {
            int16_t time = 0;  // "OFF", and when no option is chosen
            // ON sends 255, and Timer sends the slider's 1 to 60.
            if (view_->isOptionSelected(V::Option::Backlight, 1)) time = 255;
            else if (view_->isOptionSelected(V::Option::Backlight, 2))
                time = static_cast<int16_t>(view_->sliderValue(V::Slider::Backlight));
            lib.Backlight(a, time);
            break;
        }
        case IOAction::Buzzer:
            lib.Buzzer(a, static_cast<int16_t>(view_->sliderValue(V::Slider::Buzzer)));
            break;
    }
}

void IOPageLogic::SendChannelAction() {
    const auto address = boardAddress();
    if (!address) return;
    const int channel = view_->outputIDIndex();
    if (channel < 0 || channel >= layout_.channels) return;
    OutChannelSettings& entry = channels_[channel];
    // The entry is overwritten from the editors, so choosing this channel again shows the values
    // just sent.
    entry = ReadChannelFromEditor(*view_);
    kinvora::CIOController& lib = ctx_.ioController();
    const auto ch = static_cast<int16_t>(channel);
    const auto state = static_cast<int16_t>(entry.InitState);
    // Actions 0 to 3 select the library call, and any other value sends nothing.
    switch (entry.Action) {
        case 0: lib.SetSingleOutput(*address, ch, state); break;
        case 1: lib.PulseGen(*address, ch, state, entry.PulsesT1); break;
        case 2: lib.SquareWaveGen(*address, ch, state, entry.PulsesT1, entry.PulsesT2); break;
        case 3:
            lib.SquareWavePulseTrainGen(*address, ch, state, entry.PulsesT1, entry.PulsesT2,
                                        static_cast<int16_t>(entry.PulsesCount));
            break;
        default: break;
    }
}

void IOPageLogic::Poll() {
    const auto address = boardAddress();
    if (!address) return;
    const std::string& a = *address;
    try {
        kinvora::CIOController& lib = ctx_.ioController();
        int16_t state = 0;
        // Each read stands alone: a nonzero return leaves that part of the page as it was and the
        // refresh goes on.
        if (lib.GetInput(state, a) == 0) showMask(V::Led::InputLED, state);
        // The live plot of a RUNA takes what this refresh reads.
        PlotFeed* plot = layout_.encoderBacklightBuzzer ? ctx_.activePlot : nullptr;
        const QString plotted = QString::fromStdString(a);
        for (int16_t channel = 0; channel < 2; ++channel) {
            int16_t raw = 0;
            if (lib.GetAnalogInput(raw, a, channel) != 0) continue;
            view_->setLabelText(V::Label::AnalogInputValue, channel, models::AnalogToVoltText(raw));
            if (plot) plot->add(plotted, channel == 0 ? PlotFeed::Series::Analog0 : PlotFeed::Series::Analog1, raw);
        }
        if (lib.GetOutput(state, a) == 0) showMask(V::Led::OutputLED, state);
        if (layout_.encoderBacklightBuzzer) {
            int32_t n = 0;
            if (lib.GetEncoderPosition(n, a) == 0) {
                view_->setLabelText(V::Label::EncoderPositionValue, 0, QString::number(n));
                if (plot) plot->add(plotted, PlotFeed::Series::Encoder, n);
            }
            if (lib.GetEncoderSpeed(n, a) == 0) view_->setLabelText(V::Label::EncoderSpeedValue, 0, QString::number(n));
        }
        std::string keys;
        // Up to 16 keys per refresh are appended to the box's existing text.
        if (lib.GetKeyboardBuffer(keys, a, 16) == 0)
            view_->setText(V::Text::BufferKey, 0, view_->text(V::Text::BufferKey, 0) + QString::fromStdString(keys));
        refreshDisplay(a);
    } catch (const kinvora::Error& e) {
        report(e);
    }
}

void IOPageLogic::refreshDisplay(const std::string& a) {
    kinvora::CIOController& lib = ctx_.ioController();
    // The lines are those of the box before the first write.
    const QStringList lines = view_->lcdText().split(kCrLf);
    const int n = layout_.lcdLines;
    // Without yielding, the box must hold exactly n lines. With yielding, it needs at least n and
    // any extra lines are ignored. For example, 5 lines against a 4-line display writes the first
    // 4 only in yield mode.
    if (layout_.yieldPerDisplayLine ? lines.size() < n : lines.size() != n) return;
    for (int i = 0; i < n; ++i) {
        lib.WriteLineDisplay(a, static_cast<int16_t>(i), lines[i].toStdString());
        if (!layout_.yieldPerDisplayLine) continue;
        // Between lines, the callback runs and pending events are delivered. Since the lines were
        // copied before the loop, edits made during the pump wait until the next refresh.
        if (afterDisplayLine) afterDisplayLine(i);
        if (kinvora::EventPump* pump = kinvora::eventPump()) pump->deliverPending();
    }
}
