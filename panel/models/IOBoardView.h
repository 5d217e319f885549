#pragma once
// What the I/O board models use of their page. Control names are the page's
// names without the kind and board prefix: on the RUNA page InputLED is
// RUNA_InputLED, InputName is txtRUNA_InputName, PulsesT1Value is
// txtRUNA_PulsesT1Value; on the DOMA page the same with DOMA. Controls marked
// RUNA exist on the RUNA page only; a model never asks a page for a control
// it lacks.
//
// A value that a model puts into a list or an option button is a change
// that the page handles exactly as an operator's change of that control.
#include <QString>

class COutChannel;

class IOBoardView {
public:
    virtual ~IOBoardView() = default;

    // Lamps InputLED(i), OutputLED(i), MaskOutputLED(i) and the single
    // StateOutputLED (index 0).
    enum class Led { InputLED, OutputLED, MaskOutputLED, StateOutputLED };
    virtual void setLed(Led led, int index, bool lit) = 0;
    // 1 when lit, 0 when dark.
    virtual int led(Led led, int index) const = 0;

    // Plain text boxes: InputName(i), MaskOutputName(i), BufferKey, DisplayLCD
    // (the LCD box's field; index 0 for the single ones).
    enum class Text { InputName, MaskOutputName, BufferKey, DisplayLCD };
    virtual void setText(Text box, int index, const QString& text) = 0;
    virtual QString text(Text box, int index) const = 0;

    // Labels lblAnalogInputValue(0, 1); RUNA: lblEncoderPositionValue,
    // lblEncoderSpeedValue (index 0).
    enum class Label { AnalogInputValue, EncoderPositionValue, EncoderSpeedValue };
    virtual void setLabelText(Label label, int index, const QString& text) = 0;
    virtual QString labelText(Label label, int index) const = 0;

    // Numeric fields, each watched by a numeric text box; RUNA: txtEncoderPositionValue.
    enum class Box { PulsesT1Value, PulsesT2Value, PulsesCountValue, EncoderPositionValue };
    // Writes the numeric box's text (it checks the text and shows the value it accepted).
    virtual void setBoxText(Box box, const QString& text) = 0;
    // The value the numeric box last accepted.
    virtual double boxValue(Box box) const = 0;

    // Option groups PulsesActions(0..3); RUNA: Backlight(0..2).
    enum class Option { PulsesActions, Backlight };
    virtual bool isOptionSelected(Option option, int index) const = 0;
    virtual void selectOption(Option option, int index) = 0;

    // The channel list OutputID: selects entry `index`, with its change reaction.
    virtual void setOutputIDIndex(int index) = 0;
    // The entry selected in OutputID (-1 none).
    virtual int outputIDIndex() const = 0;

    // RUNA sliders.
    enum class Slider { Backlight, Buzzer };
    virtual int sliderValue(Slider slider) const = 0;
    virtual void setSliderValue(Slider slider, int value) = 0;

    // The LCD box: Clean fills it with blanks; its text is its lines joined by CR LF.
    virtual void clearLCD() = 0;
    virtual QString lcdText() const = 0;

    // The page's channel table: copy an output channel into entry `channel`
    // and back (nothing for a channel outside the table or a null object).
    virtual void OutChannelToChannel(const COutChannel* outChannel, int channel) = 0;
    virtual void ChannelToOutChannel(int channel, COutChannel* outChannel) = 0;
};

class RUNAView : public IOBoardView {};
class DOMAView : public IOBoardView {};
