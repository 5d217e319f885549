#include "models/CKRO.h"

#include "kinvora/CStepper.h"
#include "models/LibObjects.h"
#include "models/ModelValues.h"
#include "models/PageViews.h"

CKRO::CKRO() {
    auto portRange = [](double v) { return v >= 0 && v <= 31; };
    // In the order of the file keys.
    table_ = {
        {&p_.JogSpeed, 0, "JOGSpeed"},
        {&p_.StartSpeed, 400, "StartSpeed"},
        {&p_.SlewSpeed, 4819, "SlewSpeed"},
        {&p_.AccRampSlope, 5, "AccRampSlope"},
        {&p_.DecRampSlope, 5, "DecRampSlope"},
        {&p_.Resolution, 0, "Resolution"},
        {&p_.MotorType, 400, "MotorType", isMotorType},
        {&p_.DivisorFactor, 1, "DivisorFactor"},
        {&p_.HomingSpeed, 800, "HomingSpeed"},
        {&p_.TripPoint, 0, "TripPoint"},
        {&p_.TripPointOFF, 1, "TripPointOFF"},
        {&p_.GotoPosition, 0, "Goto"},
        {&p_.IndexPlus, 400, "IndexPlus"},
        {&p_.IndexMinus, 400, "IndexMinus"},
        {&p_.ConstantSpeed, 800, "ConstantSpeed"},
        {&p_.ConstantSpeedDirectionCW, 0, "ConstantSpeedDirectionCW"},
        {&p_.FindHomeDirectionCW, 0, "FindHomeDirectionCW"},
        {&p_.SetOrigin, 0, "SetOrigin"},
        {&p_.EnablePolarity, 0, "EnablePolarity"},
        {&p_.AutoPowerDown, 0, "AutoPowerDown"},
        {&p_.LimitSwitchPolarity, 0, "LimitSwitchPolarity"},
        {&p_.MaskIOPort, 0, "MaskIOPort", portRange},
        {&p_.IOPort, 0, {}, portRange},
    };
    InitProperties();
}

int32_t CKRO::libBoardType() const { return kinvora::eBoard_KRO; }

StepperView* CKRO::view() const { return BoundKROView(); }

void CKRO::sendSpeeds() {
    kinvora::CStepper& lib = models::stepper();
    const std::string a = address();
    lib.SetJogSpeed(a, kinvora::eBoard_KRO, kinvora::Variant(p_.JogSpeed));
    // Speeds beyond the board's range (a file may hold any) are left to the
    // library's range check.
    lib.SetStartSpeed(a, kinvora::eBoard_KRO, models::toInt32Clamped(p_.StartSpeed));
    lib.SetSlewSpeed(a, kinvora::eBoard_KRO, models::toInt32Clamped(p_.SlewSpeed));
    lib.SetSpeedDivisor(a, kinvora::eBoard_KRO, p_.DivisorFactor);
}

void CKRO::Board_to_PropertiesAndGUIStatus() {
    kinvora::CStepper& lib = models::stepper();
    StepperView* v = view();
    readParameters();

    int16_t port = 0;
    if (lib.GetPort(port, trimmedAddress(), kinvora::eBoard_KRO) == 0) {
        if (v)
            for (int i = 0; i < kPorts; ++i)
                v->setLampColour(StepperView::LEDPort, i, (port >> i) & 1 ? kColourRed : kColourDarkRed);
        p_.IOPort = port;
    }

    readStatus();
    readMovementStates();
    readPosition();

    bool halfStep = false, enable = false, quarterStep = false, home = false, limitA = false, limitB = false;
    if (lib.ReadLimitSwitch_for_KRO(&halfStep, &enable, &quarterStep, &home, &limitA, &limitB, trimmedAddress()) ==
        0) {
        showLimitSwitchLamps(enable, home, limitA, limitB);
        p_.Resolution = static_cast<int16_t>(2 * (quarterStep ? 1 : 0) + (halfStep ? 1 : 0));
    }
}

void CKRO::showPortSwitches(StepperView& v) {
    for (int i = 0; i < kPorts; ++i) {
        if ((p_.MaskIOPort >> i) & 1) {
            v.setPortSwitchTicked(i, false);
            v.setPortSwitchVisible(i, false);
            continue;
        }
        // A switch coming back into view takes the port's state; one already
        // shown keeps the operator's tick.
        if (!v.isPortSwitchVisible(i)) v.setPortSwitchTicked(i, (p_.IOPort >> i) & 1);
        v.setPortSwitchVisible(i, true);
    }
}

void CKRO::Properties_to_GUI(bool bUpdateDataInput, bool bUpdateDataOutput) {
    StepperView* v = view();
    if (!v) return;
    using V = StepperView;
    if (bUpdateDataInput) {
        showBoxes(*v, {{V::MpJOGSpeed0, &p_.JogSpeed}, {V::MpDivisorFactor0, &p_.DivisorFactor}});
        showCommonInputs(*v);
        v->setOptionSelected(V::EnablePolarity, p_.EnablePolarity ? 1 : 0, true);
        showAutoPowerDown(*v);
        v->setOptionSelected(V::LimitSwitchPolarity, p_.LimitSwitchPolarity ? 1 : 0, true);
        showPortSwitches(*v);
    }
    if (bUpdateDataOutput) {
        showBoxes(*v, {{V::MpJOGSpeed1, &p_.JogSpeed},
                       {V::MpStartSpeed1, &p_.StartSpeed},
                       {V::MpSlewSpeed1, &p_.SlewSpeed},
                       {V::MpAcc1, &p_.AccRampSlope},
                       {V::MpDec1, &p_.DecRampSlope},
                       {V::MpResolution1, &p_.Resolution},
                       {V::MpMotorType1, &p_.MotorType}});
        showRPM(*v);
        showBoxes(*v, {{V::MpDivisorFactor1, &p_.DivisorFactor},
                       {V::MpHomingSpeed1, &p_.HomingSpeed},
                       {V::MpTripPoint1, &p_.TripPoint}});
    }
}

void CKRO::GUI_to_Properties() {
    StepperView* v = view();
    if (!v) return;
    using V = StepperView;
    readBoxes(*v, {{V::MpJOGSpeed1, &p_.JogSpeed}, {V::MpDivisorFactor1, &p_.DivisorFactor}});
    readCommonInputs(*v);
    int16_t ports = 0;
    for (int i = 0; i < kPorts; ++i)
        if (v->isPortSwitchTicked(i)) ports |= static_cast<int16_t>(1 << i);
    p_.IOPort = ports;
}

void CKRO::pollPorts(StepperView& v) {
    int16_t port = 0;
    if (models::stepper().GetPort(port, trimmedAddress(), kinvora::eBoard_KRO) != 0) return;
    for (int i = 0; i < kPorts; ++i) {
        const bool on = (port >> i) & 1;
        v.setLampColour(StepperView::LEDPort, i, on ? kColourRed : kColourDarkRed);
        // Like an operator's click: the page queues a port write when it changes.
        v.setPortSwitchTicked(i, on);
    }
}

void CKRO::pollLimitSwitches() {
    bool enable = false, home = false, limitA = false, limitB = false;
    if (models::stepper().ReadLimitSwitch_for_KRO(nullptr, &enable, nullptr, &home, &limitA, &limitB,
                                                  trimmedAddress()) == 0)
        showLimitSwitchLamps(enable, home, limitA, limitB);
}
