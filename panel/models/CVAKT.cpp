#include "models/CVAKT.h"

#include <algorithm>

#include "kinvora/CStepper.h"
#include "models/LibObjects.h"
#include "models/ModelValues.h"
#include "models/PageViews.h"

namespace {

// Speeds above the board's top speed go out as the top speed.
int32_t speedToSend(double speed) { return models::toInt32Clamped(std::min(speed, CVAKT::kMaxSpeed)); }

}  // namespace

CVAKT::CVAKT() {
    auto zeroOrOne = [](double v) { return v == 0 || v == 1; };
    // The resolution list of the drive type: 14 entries on GUL-A, 3 on GUL-B.
    auto resolution = [this](double v) {
        if (p_.OnGULType == 0) return v >= 0 && v <= 13;
        if (p_.OnGULType == 1) return v >= 0 && v <= 2;
        return true;
    };
    // In the order of the file keys.
    table_ = {
        {&p_.OnGULType, 0, "OnGULType", zeroOrOne},
        {&p_.StartSpeed, 801, "StartSpeed"},
        {&p_.SlewSpeed, 10114, "SlewSpeed"},
        {&p_.AccRampSlope, 5, "AccRampSlope"},
        {&p_.DecRampSlope, 5, "DecRampSlope"},
        {&p_.Resolution, 0, "Resolution", resolution},
        {&p_.MotorType, 400, "MotorType", isMotorType},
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
        {&p_.ManualSpeed, 800, "ManualSpeed"},
        {&p_.EnablePolarity, 0, "EnablePolarity"},
        {&p_.AutoPowerDown, 0, "AutoPowerDown"},
        {&p_.LimitSwitchPolarity, 0, "LimitSwitchPolarity"},
        {&p_.IOPort, 0, {}, zeroOrOne},
    };
    InitProperties();
}

int32_t CVAKT::libBoardType() const {
    return p_.OnGULType == 0 ? kinvora::eBoard_VAKT_on_A : kinvora::eBoard_VAKT_on_B;
}

StepperView* CVAKT::view() const { return BoundVAKTView(); }

void CVAKT::sendSpeeds() {
    kinvora::CStepper& lib = models::stepper();
    lib.SetStartSpeed(address(), libBoardType(), speedToSend(p_.StartSpeed));
    lib.SetSlewSpeed(address(), libBoardType(), speedToSend(p_.SlewSpeed));
}

int32_t CVAKT::resolutionToSend() const {
    // The library takes step sizes; GUL-A's list starts at the half step.
    return libBoardType() == kinvora::eBoard_VAKT_on_A ? p_.Resolution + 1 : p_.Resolution;
}

void CVAKT::Board_to_PropertiesAndGUIStatus() {
    kinvora::CStepper& lib = models::stepper();
    StepperView* v = view();
    readParameters();

    int16_t port = 0;
    if (lib.GetPort(port, trimmedAddress(), libBoardType()) == 0) {
        if (v) {
            v->setLampColour(StepperView::LEDPort, 0, port & 1 ? kColourRed : kColourDarkRed);
            v->setPortSwitchTicked(0, port & 1);
        }
        p_.IOPort = port;
    }

    readStatus();
    readMovementStates();
    readPosition();

    bool enable = false, home = false, limitA = false, limitB = false;
    if (lib.ReadLimitSwitch_for_VAKT(&enable, &home, &limitA, &limitB, trimmedAddress()) == 0)
        showLimitSwitchLamps(enable, home, limitA, limitB);

    bool b0 = false, b1 = false, b2 = false, b3 = false;
    if (lib.ReadResolution_for_VAKT(&b0, &b1, &b2, &b3, trimmedAddress()) == 0)
        p_.Resolution = static_cast<int16_t>(8 * b3 + 4 * b2 + 2 * b1 + b0);
}

void CVAKT::Properties_to_GUI(bool bUpdateDataInput, bool bUpdateDataOutput) {
    StepperView* v = view();
    using V = StepperView;
    // The list's change reaction refills the resolution list for the drive
    // type; with the flag off it leaves this model's OnGULType alone. The
    // flag ends up on whether or not a page is there.
    gulChangeEnabled_ = false;
    if (v) selectListEntry(*v, V::MpOnGULType, p_.OnGULType);
    gulChangeEnabled_ = true;
    if (!v) return;

    if (bUpdateDataInput) {
        showCommonInputs(*v);
        showBoxes(*v, {{V::McManualSpeed, &p_.ManualSpeed}});
        // Only "Active H" is set; deselecting it may leave neither option selected.
        v->setOptionSelected(V::EnablePolarity, 1, p_.EnablePolarity);
        showAutoPowerDown(*v);
        v->setOptionSelected(V::LimitSwitchPolarity, 1, p_.LimitSwitchPolarity);
    }
    if (bUpdateDataOutput) {
        showBoxes(*v, {{V::MpStartSpeed1, &p_.StartSpeed},
                       {V::MpSlewSpeed1, &p_.SlewSpeed},
                       {V::MpAcc1, &p_.AccRampSlope},
                       {V::MpDec1, &p_.DecRampSlope},
                       {V::MpResolution1, &p_.Resolution},
                       {V::MpMotorType1, &p_.MotorType}});
        showRPM(*v);
        showBoxes(*v, {{V::MpHomingSpeed1, &p_.HomingSpeed}, {V::MpTripPoint1, &p_.TripPoint}});
    }
}

void CVAKT::GUI_to_Properties() {
    StepperView* v = view();
    if (!v) return;
    p_.OnGULType = static_cast<int16_t>(v->listIndex(StepperView::MpOnGULType));
    readCommonInputs(*v);
    readBoxes(*v, {{StepperView::McManualSpeed, &p_.ManualSpeed}});
}

void CVAKT::pollPorts(StepperView& v) {
    int16_t port = 0;
    if (models::stepper().GetPort(port, trimmedAddress(), libBoardType()) != 0) return;
    v.setLampColour(StepperView::LEDPort, 0, port & 1 ? kColourRed : kColourDarkRed);
    v.setPortSwitchTicked(0, port & 1);
}

void CVAKT::pollLimitSwitches() {
    bool enable = false, home = false, limitA = false, limitB = false;
    if (models::stepper().ReadLimitSwitch_for_VAKT(&enable, &home, &limitA, &limitB, trimmedAddress()) == 0)
        showLimitSwitchLamps(enable, home, limitA, limitB);
}
