/*
 * Drives one KRO stepper board through the library with board type eBoard_KRO, on top of the
 * common StepperModel steps. Board_to_PropertiesAndGUIStatus reads the parameters, port, status,
 * motion states, position and limit switches in that order. It stores the results in p_ and lights
 * lamps only when a page exists. The poll methods update lamps and switches from the board, and
 * GUI_to_Properties gathers the ticked port switches into IOPort.
 */
#include "models/CKRO.h"

#include "kinvora/CStepper.h"
#include "core/PanelContext.h"
#include "models/ModelValues.h"

CKRO::CKRO(PanelContext& ctx) : StepperModel(ctx) {
    buildSettings(true);
    InitProperties();
}

bool CKRO::acceptsRule(StepperRule rule, double value) const {
    // Ports takes a five-bit mask, one bit per port, so 0..31; every other rule falls to the
    // common checks.
    if (rule == StepperRule::Ports) return value >= 0 && value <= 31;
    return StepperModel::acceptsRule(rule, value);
}

int32_t CKRO::libBoardType() const { return kinvora::eBoard_KRO; }

StepperView* CKRO::view() const { return ctx_.views.KRO; }

void CKRO::sendSpeeds() {
    kinvora::CStepper& lib = ctx_.stepper();
    const std::string a = address();
    lib.SetJogSpeed(a, kinvora::eBoard_KRO, kinvora::Variant(p_.JogSpeed));
    // Speeds beyond the board's range (a file may hold any) are left to the
    // library's range check.
    lib.SetStartSpeed(a, kinvora::eBoard_KRO, models::toInt32Clamped(p_.StartSpeed));
    lib.SetSlewSpeed(a, kinvora::eBoard_KRO, models::toInt32Clamped(p_.SlewSpeed));
    lib.SetSpeedDivisor(a, kinvora::eBoard_KRO, p_.DivisorFactor);
}

void CKRO::Board_to_PropertiesAndGUIStatus() {
    kinvora::CStepper& lib = ctx_.stepper();
    StepperView* v = view();
    readParameters();

    int16_t port = 0;
    // A failed read (nonzero result) leaves IOPort and the port lamps as they were.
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
        // Resolution is 2 for quarter step plus 1 for half step: quarter alone gives 2, half alone
        // gives 1, neither gives 0.
        p_.Resolution = static_cast<int16_t>(2 * (quarterStep ? 1 : 0) + (halfStep ? 1 : 0));
    }
}

void CKRO::showPortSwitches(StepperView& v) {
    for (int i = 0; i < kPorts; ++i) {
        // A masked port is an input, so its switch is unticked and hidden, and GUI_to_Properties
        // then reads that port as 0.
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
    if (bUpdateDataInput) {
        showInputs(*v);
        showPortSwitches(*v);
    }
    if (bUpdateDataOutput) showValuesInForce(*v);
}

void CKRO::GUI_to_Properties() {
    StepperView* v = view();
    if (!v) return;
    readPage(*v);
    int16_t ports = 0;
    for (int i = 0; i < kPorts; ++i)
        if (v->isPortSwitchTicked(i)) ports |= static_cast<int16_t>(1 << i);
    p_.IOPort = ports;
}

void CKRO::pollPorts(StepperView& v) {
    int16_t port = 0;
    // On a failed read the page keeps its last lamps and switches.
    if (ctx_.stepper().GetPort(port, trimmedAddress(), kinvora::eBoard_KRO) != 0) return;
    for (int i = 0; i < kPorts; ++i) {
        const bool on = (port >> i) & 1;
        v.setLampColour(StepperView::LEDPort, i, on ? kColourRed : kColourDarkRed);
        // Like an operator's click: the page queues a port write when it changes.
        v.setPortSwitchTicked(i, on);
    }
}

void CKRO::pollLimitSwitches() {
    bool enable = false, home = false, limitA = false, limitB = false;
    // Only the four switches that are shown are asked for; the step-size outputs are passed as
    // null.
    if (ctx_.stepper().ReadLimitSwitch_for_KRO(nullptr, &enable, nullptr, &home, &limitA, &limitB,
                                                  trimmedAddress()) == 0)
        showLimitSwitchLamps(enable, home, limitA, limitB);
}
