#include "models/CVAKT.h"

#include <algorithm>

#include "kinvora/CStepper.h"
#include "core/PanelContext.h"
#include "models/ModelValues.h"

namespace {

// Speeds above the board's top speed go out as the top speed.
int32_t speedToSend(double speed) { return models::toInt32Clamped(std::min(speed, CVAKT::kMaxSpeed)); }

}  // namespace

CVAKT::CVAKT(PanelContext& ctx) : StepperModel(ctx) {
    buildSettings(false);
    InitProperties();
}

bool CVAKT::acceptsRule(StepperRule rule, double value) const {
    switch (rule) {
        case StepperRule::Ports: return value == 0 || value == 1;
        // The resolution list of the drive type: 14 entries on GUL-A, 3 on GUL-B.
        case StepperRule::Resolution:
            if (p_.OnGULType == 0) return value >= 0 && value <= 13;
            if (p_.OnGULType == 1) return value >= 0 && value <= 2;
            return true;
        default: return StepperModel::acceptsRule(rule, value);
    }
}

int32_t CVAKT::libBoardType() const {
    return p_.OnGULType == 0 ? kinvora::eBoard_VAKT_on_A : kinvora::eBoard_VAKT_on_B;
}

StepperView* CVAKT::view() const { return ctx_.views.VAKT; }

void CVAKT::sendSpeeds() {
    kinvora::CStepper& lib = ctx_.stepper();
    lib.SetStartSpeed(address(), libBoardType(), speedToSend(p_.StartSpeed));
    lib.SetSlewSpeed(address(), libBoardType(), speedToSend(p_.SlewSpeed));
}

int32_t CVAKT::resolutionToSend() const {
    // The library takes step sizes; GUL-A's list starts at the half step.
    return libBoardType() == kinvora::eBoard_VAKT_on_A ? p_.Resolution + 1 : p_.Resolution;
}

void CVAKT::Board_to_PropertiesAndGUIStatus() {
    kinvora::CStepper& lib = ctx_.stepper();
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

    if (bUpdateDataInput) showInputs(*v);
    if (bUpdateDataOutput) showValuesInForce(*v);
}

void CVAKT::GUI_to_Properties() {
    StepperView* v = view();
    if (!v) return;
    p_.OnGULType = static_cast<int16_t>(v->listIndex(StepperView::MpOnGULType));
    readPage(*v);
}

void CVAKT::pollPorts(StepperView& v) {
    int16_t port = 0;
    if (ctx_.stepper().GetPort(port, trimmedAddress(), libBoardType()) != 0) return;
    v.setLampColour(StepperView::LEDPort, 0, port & 1 ? kColourRed : kColourDarkRed);
    v.setPortSwitchTicked(0, port & 1);
}

void CVAKT::pollLimitSwitches() {
    bool enable = false, home = false, limitA = false, limitB = false;
    if (ctx_.stepper().ReadLimitSwitch_for_VAKT(&enable, &home, &limitA, &limitB, trimmedAddress()) == 0)
        showLimitSwitchLamps(enable, home, limitA, limitB);
}
