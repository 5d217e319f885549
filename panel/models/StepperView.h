#pragma once
// What the stepper board models use of their page. Control names are the
// page's names without the kind and board prefix: on the KRO page MpAcc0 is
// txtKRO_MpAcc0 and LEDStatus is shpKRO_LEDStatus; on the VAKT page
// txtVAKT_MpAcc0 and shpVAKT_LEDStatus. A few controls exist on one page
// only, as marked; a model never asks a page for a control it lacks.
//
// A value that a model puts into a list, an option button or a tick box is a
// change that the page handles exactly as an operator's change of that
// control (a list's or tick box's handler runs when its state changes).
#include <QString>
#include <QStringList>

#include <cstdint>

class StepperView {
public:
    virtual ~StepperView() = default;

    // Numeric fields, each watched by a numeric text box.
    enum Box {
        // Operator entry.
        MpStartSpeed0, MpSlewSpeed0, MpAcc0, MpDec0, MpHomingSpeed0, MpTripPoint0,
        McGoto, McIndexPlus, McIndexMinus, McMoveConstSpeed, McSetOrigin,
        MpJOGSpeed0, MpDivisorFactor0,  // KRO only
        McManualSpeed,                  // VAKT only
        // Values in force.
        MpStartSpeed1, MpSlewSpeed1, MpAcc1, MpDec1, MpResolution1, MpMotorType1,
        MpHomingSpeed1, MpTripPoint1,
        MpJOGSpeed1, MpDivisorFactor1,  // KRO only
    };
    // Writes the numeric box's text (it checks the text and shows the value it accepted).
    virtual void setBoxText(Box box, const QString& text) = 0;
    // The field's text as it stands.
    virtual QString boxText(Box box) const = 0;
    // The value the numeric box last accepted.
    virtual double boxValue(Box box) const = 0;

    enum List {
        MpResolution, MpMotorType,
        MpOnGULType,  // VAKT only
    };
    virtual int listCount(List list) const = 0;
    // -1 when no entry is selected.
    virtual int listIndex(List list) const = 0;
    // Selects entry `index` (-1: none), with the list's change reaction.
    virtual void setListIndex(List list, int index) = 0;
    // SelectComboText on the list: without the change reaction.
    virtual void selectListText(List list, const QString& text) = 0;

    enum Check {
        MpTripPointDisabled, AutoPowerDown,
        Invert,  // KRO only: the trip-point inversion trigger
    };
    virtual bool isChecked(Check check) const = 0;
    virtual void setChecked(Check check, bool ticked) = 0;

    // Option button pairs, entries (0) and (1).
    enum Option { MpMoveConstSpeedDirection, MpHomingDirection, EnablePolarity, LimitSwitchPolarity };
    virtual bool isOptionSelected(Option option, int index) const = 0;
    // Selecting one deselects its partner; deselecting may leave neither selected.
    virtual void setOptionSelected(Option option, int index, bool selected) = 0;

    // Port switches PortSwitch(i): five on the KRO page, one on the VAKT page.
    virtual bool isPortSwitchTicked(int index) const = 0;
    virtual void setPortSwitchTicked(int index, bool ticked) = 0;
    virtual bool isPortSwitchVisible(int index) const = 0;
    virtual void setPortSwitchVisible(int index, bool visible) = 0;

    // Shapes: LEDPort(0..4 / 0), LEDStatus(0..3), LEDMovState(0..3), LEDLimitSwitch(0..3).
    enum Lamp { LEDPort, LEDStatus, LEDMovState, LEDLimitSwitch };
    // Fill colour, 24 bits with red in the low byte.
    virtual void setLampColour(Lamp lamp, int index, uint32_t colour) = 0;

    // Labels CurrentPos(1) value, CurrentPos(2) sign, RPMCalculate(1).
    enum Label { CurrentPos, RPMCalculate };
    virtual void setLabelText(Label label, int index, const QString& text) = 0;

    // What the page's own gestures use beyond the models' needs.
    // The text of entry `index` of a list; empty outside.
    virtual QString listText(List list, int index) const = 0;
    // The list's entries replaced, the first selected.
    virtual void setListItems(List list, const QStringList& items) = 0;
    // Takes the text the operator typed into a field as leaving the field
    // would; false when the numeric box refuses it (it reports why).
    virtual bool takeTypedText(Box box) = 0;
    // The field's whole text selected.
    virtual void selectBoxText(Box box) = 0;
    // The trip point's entry field and its Set button, enabled or not.
    virtual void setTripEntryEnabled(bool enabled) = 0;
    virtual void setPortSwitchText(int index, const QString& text) = 0;
};

// The KRO page (tab of the KRO board).
class KROView : public StepperView {};
// The VAKT page.
class VAKTView : public StepperView {};

// Lamp colours of the stepper pages.
inline constexpr uint32_t kColourRed = 255;
inline constexpr uint32_t kColourDarkRed = 128;
inline constexpr uint32_t kColourGreen = 65280;
inline constexpr uint32_t kColourDarkGreen = 32768;
