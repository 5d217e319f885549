#include "models/StepperModel.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "kinvora/CStepper.h"
#include "models/LibObjects.h"
#include "models/ModelValues.h"
#include "models/modMacro.h"

using models::SettingField;

namespace {

uint32_t greenLamp(bool lit) { return lit ? kColourGreen : kColourDarkGreen; }

}  // namespace

void StepperModel::InitProperties() {
    models::initSettings(table_);
    setAlreadyUsed(false);
}

void StepperModel::FileINI_to_Properties() {
    models::readSettings(table_, models::motSysFile(), fileSection());
}

void StepperModel::Properties_to_FileINI() {
    const QString file = models::motSysFile();
    if (file.isEmpty()) return;
    models::writeSettings(table_, file, fileSection());
}

void StepperModel::InitBoard() {
    InitProperties();
    sendAll(true);
}

void StepperModel::Properties_to_Board() { sendAll(false); }

void StepperModel::sendAll(bool withOrigin) {
    kinvora::CStepper& lib = models::stepper();
    const std::string a = address();
    sendSpeeds();
    // One slope goes out: the smaller of the two, the acceleration when equal.
    lib.SetRampSlope(a, std::min(p_.AccRampSlope, p_.DecRampSlope));
    if (p_.TripPointOFF)
        lib.SetTripPoint(a, kinvora::Variant(int16_t{0}), false);
    else  // a trip point at 0 that is on goes out as "-0"
        lib.SetTripPoint(a, kinvora::Variant(p_.TripPoint), true);
    lib.SetStepResolution(a, libBoardType(), resolutionToSend());
    lib.SetHWParameters(a, libBoardType(), p_.AutoPowerDown ? 1 : 0, p_.EnablePolarity ? 1 : 0,
                        p_.LimitSwitchPolarity ? 1 : 0);
    if (withOrigin) lib.SetOrigin(a, kinvora::Variant(p_.SetOrigin));
    lib.SetPort(a, libBoardType(), portMaskToSend(), p_.IOPort);
}

bool StepperModel::isMotorType(double steps) {
    for (int allowed : {400, 200, 100, 24, 12})
        if (steps == allowed) return true;
    return false;
}

void StepperModel::readParameters() {
    std::string answer;
    if (models::stepper().QueryParameters(answer, trimmedAddress()) != 0) return;
    const QString text = QString::fromStdString(answer);
    const QStringList fields = text.isEmpty() ? QStringList() : text.split(QLatin1Char(' '));
    auto field = [&](int i) { return i < fields.size() ? fields[i] : QStringLiteral("0"); };
    // Convert all four before storing any, so a bad field leaves the model as it was.
    const int16_t slope = models::textToInt16(field(0));
    const int32_t start = models::textToInt32(field(1));
    const int32_t slew = models::textToInt32(field(2));
    const int32_t trip = models::textToInt32(field(3));
    p_.AccRampSlope = slope;
    p_.StartSpeed = start;
    p_.SlewSpeed = slew;
    p_.TripPoint = trip;
}

void StepperModel::PollBoard() {
    if (StepperView* v = view()) pollPorts(*v);
    readStatus();
    readMovementStates();
    readPosition();
    pollLimitSwitches();
}

void StepperModel::readStatus() {
    bool positioning = false, constantSpeed = false, findingHome = false, ramping = false;
    if (models::stepper().ReadStatus(&positioning, &constantSpeed, &findingHome, &ramping, trimmedAddress()) != 0)
        return;
    if (StepperView* v = view()) {
        v->setLampColour(StepperView::LEDStatus, 0, greenLamp(positioning));
        v->setLampColour(StepperView::LEDStatus, 1, greenLamp(constantSpeed));
        v->setLampColour(StepperView::LEDStatus, 2, greenLamp(findingHome));
        v->setLampColour(StepperView::LEDStatus, 3, greenLamp(ramping));
    }
}

void StepperModel::readMovementStates() {
    bool moving = false, tripExceeded = false, clockwise = false;
    if (models::stepper().MovementStates(moving, tripExceeded, clockwise, trimmedAddress()) != 0) return;
    if (StepperView* v = view()) {
        v->setLampColour(StepperView::LEDMovState, 0, greenLamp(moving));
        v->setLampColour(StepperView::LEDMovState, 1, greenLamp(tripExceeded));
        // The counter-clockwise lamp is lit whenever the clockwise flag is off, at standstill too.
        v->setLampColour(StepperView::LEDMovState, 2, greenLamp(!clockwise));
        v->setLampColour(StepperView::LEDMovState, 3, greenLamp(clockwise));
    }
}

void StepperModel::readPosition() {
    kinvora::Variant position;
    if (models::stepper().ReadPosition(position, trimmedAddress()) != 0) return;
    const double steps = position.toNumber(models::kPanelErrorSource);
    if (StepperView* v = view()) {
        v->setLabelText(StepperView::CurrentPos, 1, models::numberText(std::fabs(steps)));
        v->setLabelText(StepperView::CurrentPos, 2, steps >= 0 ? QStringLiteral("+") : QStringLiteral("-"));
    }
}

void StepperModel::showLimitSwitchLamps(bool enable, bool home, bool limitA, bool limitB) {
    if (StepperView* v = view()) {
        v->setLampColour(StepperView::LEDLimitSwitch, 0, greenLamp(enable));
        v->setLampColour(StepperView::LEDLimitSwitch, 1, greenLamp(home));
        v->setLampColour(StepperView::LEDLimitSwitch, 2, greenLamp(limitA));
        v->setLampColour(StepperView::LEDLimitSwitch, 3, greenLamp(limitB));
    }
}

void StepperModel::showBoxes(StepperView& v, const std::vector<BoxField>& rows) {
    for (const BoxField& r : rows) {
        double value = 0;
        if (auto* f = std::get_if<int16_t*>(&r.field)) value = **f;
        else if (auto* d = std::get_if<double*>(&r.field)) value = **d;
        v.setBoxText(r.box, models::numberText(value));
    }
}

void StepperModel::readBoxes(const StepperView& v, const std::vector<BoxField>& rows) {
    for (const BoxField& r : rows) {
        const QString text = v.boxText(r.box);
        if (auto* f = std::get_if<int16_t*>(&r.field)) **f = models::textToInt16(text);
        else if (auto* d = std::get_if<double*>(&r.field)) **d = models::textToNumber(text);
    }
}

void StepperModel::selectListEntry(StepperView& v, StepperView::List list, int index) {
    v.setListIndex(list, index >= 0 && index < v.listCount(list) ? index : -1);
}

void StepperModel::showCommonInputs(StepperView& v) {
    using V = StepperView;
    showBoxes(v, {{V::MpStartSpeed0, &p_.StartSpeed},
                  {V::MpSlewSpeed0, &p_.SlewSpeed},
                  {V::MpAcc0, &p_.AccRampSlope},
                  {V::MpDec0, &p_.DecRampSlope}});
    selectListEntry(v, V::MpResolution, p_.Resolution);
    v.selectListText(V::MpMotorType, QString::number(p_.MotorType));
    showBoxes(v, {{V::MpHomingSpeed0, &p_.HomingSpeed},
                  {V::MpTripPoint0, &p_.TripPoint}});
    v.setChecked(V::MpTripPointDisabled, p_.TripPointOFF);
    showBoxes(v, {{V::McGoto, &p_.GotoPosition},
                  {V::McIndexPlus, &p_.IndexPlus},
                  {V::McIndexMinus, &p_.IndexMinus},
                  {V::McMoveConstSpeed, &p_.ConstantSpeed}});
    // Option (0) stands for clockwise.
    v.setOptionSelected(V::MpMoveConstSpeedDirection, p_.ConstantSpeedDirectionCW ? 0 : 1, true);
    v.setOptionSelected(V::MpHomingDirection, p_.FindHomeDirectionCW ? 0 : 1, true);
    showBoxes(v, {{V::McSetOrigin, &p_.SetOrigin}});
}

void StepperModel::showAutoPowerDown(StepperView& v) {
    // Ticked means power-down active, which the property holds as false.
    v.setChecked(StepperView::AutoPowerDown, !p_.AutoPowerDown);
}

void StepperModel::readCommonInputs(const StepperView& v) {
    using V = StepperView;
    readBoxes(v, {{V::MpStartSpeed1, &p_.StartSpeed},
                  {V::MpSlewSpeed1, &p_.SlewSpeed},
                  {V::MpAcc1, &p_.AccRampSlope},
                  {V::MpDec1, &p_.DecRampSlope},
                  {V::MpResolution1, &p_.Resolution},
                  {V::MpMotorType1, &p_.MotorType},
                  {V::MpHomingSpeed1, &p_.HomingSpeed},
                  {V::MpTripPoint1, &p_.TripPoint},
                  {V::McGoto, &p_.GotoPosition},
                  {V::McIndexPlus, &p_.IndexPlus},
                  {V::McIndexMinus, &p_.IndexMinus},
                  {V::McMoveConstSpeed, &p_.ConstantSpeed},
                  {V::McSetOrigin, &p_.SetOrigin}});
    p_.TripPointOFF = v.isChecked(V::MpTripPointDisabled);
    p_.ConstantSpeedDirectionCW = v.isOptionSelected(V::MpMoveConstSpeedDirection, 0);
    p_.FindHomeDirectionCW = v.isOptionSelected(V::MpHomingDirection, 0);
    p_.EnablePolarity = v.isOptionSelected(V::EnablePolarity, 1);
    p_.AutoPowerDown = !v.isChecked(V::AutoPowerDown);
    p_.LimitSwitchPolarity = v.isOptionSelected(V::LimitSwitchPolarity, 1);
}

void StepperModel::showRPM(StepperView& v) {
    const double rpm = CalcRPM(v.boxValue(StepperView::MpSlewSpeed1),
                               models::toInt32Clamped(v.boxValue(StepperView::MpMotorType1)));
    v.setLabelText(StepperView::RPMCalculate, 1, RPMText(rpm));
}
