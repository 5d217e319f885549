/*
 * Drives a stepper board from one static table of settings rows built from the STEPPER_SETTINGS
 * list. Each row names a StepperProps member, its file key, a default per model kind, the page
 * control it is entered in, an optional in-force box and a setter rule. buildSettings picks the
 * rows for one kind and builds the parallel rows_ and table_. showInputs, showValuesInForce and
 * readPage then move values between p_ and the page, while sendAll sends p_ to the library.
 * PollBoard reads status, movement, position and ports back onto lamps, labels and the active
 * plot.
 */
#include "models/StepperModel.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

#include "kinvora/CStepper.h"
#include "core/PanelContext.h"
#include "models/ModelValues.h"
#include "models/modMacro.h"
#include "monitor/PlotFeed.h"

namespace {

// A set flag shows bright green and a clear flag dark green.
uint32_t greenLamp(bool lit) { return lit ? kColourGreen : kColourDarkGreen; }

using V = StepperView;
using Member = std::variant<int16_t StepperProps::*, double StepperProps::*, bool StepperProps::*>;

// A default of NaN keeps a row out of that model kind, because buildSettings skips it.
constexpr double kNotOnModel = std::numeric_limits<double>::quiet_NaN();
// The inForce value of a row that has no in-force box.
constexpr int kNoBox = -1;

// Each helper builds a control reference from the kind, the control's id and, for options, the
// option index; ctlNone gives the None kind.
constexpr StepperControl ctlNone() { return {}; }
constexpr StepperControl ctlBox(V::Box b) { return {StepperControl::Box, b, 0}; }
constexpr StepperControl ctlList(V::List l) { return {StepperControl::ListIndex, l, 0}; }
constexpr StepperControl ctlListText(V::List l) { return {StepperControl::ListText, l, 0}; }
constexpr StepperControl ctlCheck(V::Check c) { return {StepperControl::Check, c, 0}; }
constexpr StepperControl ctlCheckInverted(V::Check c) { return {StepperControl::CheckInverted, c, 0}; }
constexpr StepperControl ctlOption(V::Option o, int index) { return {StepperControl::Option, o, index}; }

}  // namespace

// One row of the settings list, with the member it describes.
struct StepperSettingRow {
    Member member;
    const char* fileKey;
    double kroDefault, vaktDefault;
    StepperControl entry;
    int inForce;
    StepperRule rule;

    // A pointer into the given props, typed as the table's field variant.
    models::SettingField field(StepperProps& p) const {
        return std::visit([&p](auto m) -> models::SettingField { return &(p.*m); }, member);
    }
    // The member's value as a double; a bool gives 0 or 1.
    double value(const StepperProps& p) const {
        return std::visit([&p](auto m) { return static_cast<double>(p.*m); }, member);
    }
};

namespace {

// One row per entry of the settings list, in its order, which is also the order of the file keys.
const StepperSettingRow kRows[] = {
#define STEPPER_ROW(Type, Name, Key, Kro, Vakt, Entry, InForce, Rule) \
    {&StepperProps::Name, Key, Kro, Vakt, Entry, InForce, StepperRule::Rule},
    STEPPER_SETTINGS(STEPPER_ROW)
#undef STEPPER_ROW
};

}  // namespace

void StepperModel::buildSettings(bool kro) {
    // rows_ and table_ are rebuilt together, so entry i of each describes the same setting.
    rows_.clear();
    table_.clear();
    for (const StepperSettingRow& r : kRows) {
        const double def = kro ? r.kroDefault : r.vaktDefault;
        if (std::isnan(def)) continue;
        rows_.push_back(&r);
        std::function<bool(double)> rule;
        // The rule calls back into this model; a row with Any gets no rule, so any value is
        // stored.
        if (r.rule != StepperRule::Any) rule = [this, k = r.rule](double v) { return acceptsRule(k, v); };
        table_.push_back({r.field(p_), def, QString::fromLatin1(r.fileKey), std::move(rule)});
    }
}

bool StepperModel::acceptsRule(StepperRule rule, double value) const {
    switch (rule) {
        case StepperRule::MotorType:
            // Only the listed values pass; e.g. 200 passes, while 150 and 200.5 do not.
            for (int allowed : {400, 200, 100, 24, 12})
                if (value == allowed) return true;
            return false;
        case StepperRule::OneBit: return value == 0 || value == 1;
        default: return true;
    }
}

void StepperModel::showInputs(StepperView& v) {
    for (const StepperSettingRow* r : rows_) {
        const StepperControl& c = r->entry;
        const double value = r->value(p_);
        switch (c.kind) {
            case StepperControl::Box: v.setBoxText(V::Box(c.id), models::numberText(value)); break;
            // An index outside the list selects no entry.
            case StepperControl::ListIndex: selectListEntry(v, V::List(c.id), int(value)); break;
            case StepperControl::ListText: v.selectListText(V::List(c.id), models::numberText(value)); break;
            case StepperControl::Check: v.setChecked(V::Check(c.id), value != 0); break;
            case StepperControl::CheckInverted: v.setChecked(V::Check(c.id), value == 0); break;
            case StepperControl::Option:
                // e.g. an option row with index 0 selects option 1 when its value is 0 and option
                // 0 when its value is 1. When polarityOnlyActiveHigh holds, the row for option 1
                // sets that option directly from the value.
                if (polarityOnlyActiveHigh() && c.index == 1)
                    v.setOptionSelected(V::Option(c.id), 1, value != 0);
                else
                    v.setOptionSelected(V::Option(c.id), value != 0 ? c.index : 1 - c.index, true);
                break;
            case StepperControl::None: break;
        }
    }
}

void StepperModel::showValuesInForce(StepperView& v) {
    for (const StepperSettingRow* r : rows_)
        if (r->inForce != kNoBox) v.setBoxText(V::Box(r->inForce), models::numberText(r->value(p_)));
    // The RPM label is worked out from the page's boxes, not from p_.
    showRPM(v);
}

void StepperModel::readPage(const StepperView& v) {
    for (const StepperSettingRow* r : rows_) {
        const StepperControl& c = r->entry;
        const models::SettingField f = r->field(p_);
        auto readBox = [&](V::Box box) {
            const QString text = v.boxText(box);
            // Only whole-number and double fields are read from a box; a bool field behind a box
            // is left as it is. Text that is no number or too large raises an error, and the rows
            // read before it stay stored.
            if (auto* i = std::get_if<int16_t*>(&f)) **i = models::textToInt16(text);
            else if (auto* d = std::get_if<double*>(&f)) **d = models::textToNumber(text);
        };
        bool flag = false;
        // A row with an in-force box is read from that box, and its entry control is ignored.
        if (r->inForce != kNoBox) {
            readBox(V::Box(r->inForce));
            continue;
        }
        switch (c.kind) {
            case StepperControl::Box: readBox(V::Box(c.id)); continue;
            case StepperControl::Check: flag = v.isChecked(V::Check(c.id)); break;
            case StepperControl::CheckInverted: flag = !v.isChecked(V::Check(c.id)); break;
            case StepperControl::Option: flag = v.isOptionSelected(V::Option(c.id), c.index); break;
            // List rows and rows without a control are not read back.
            default: continue;
        }
        // The flag is stored only into a bool field.
        if (auto* b = std::get_if<bool*>(&f)) **b = flag;
    }
}


void StepperModel::InitProperties() {
    models::initSettings(table_);
    setAlreadyUsed(false);
}

void StepperModel::InitBoard() {
    InitProperties();
    // InitBoard also sends the origin; Properties_to_Board does not.
    sendAll(true);
}

void StepperModel::Properties_to_Board() { sendAll(false); }

void StepperModel::sendAll(bool withOrigin) {
    kinvora::CStepper& lib = ctx_.stepper();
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

void StepperModel::readParameters() {
    std::string answer;
    // When the query fails, the model keeps its values.
    if (ctx_.stepper().QueryParameters(answer, trimmedAddress()) != 0) return;
    const QString text = QString::fromStdString(answer);
    const QStringList fields = text.isEmpty() ? QStringList() : text.split(QLatin1Char(' '));
    // Fields are separated by single spaces, and a missing field reads as "0"; e.g. "10 200 3000"
    // gives a trip point of 0.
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
    // Ports are polled only when a page is bound. The other reads run in any case, and each one
    // skips its display when its library call fails.
    if (StepperView* v = view()) pollPorts(*v);
    readStatus();
    readMovementStates();
    readPosition();
    pollLimitSwitches();
}

void StepperModel::readStatus() {
    bool positioning = false, constantSpeed = false, findingHome = false, ramping = false;
    if (ctx_.stepper().ReadStatus(&positioning, &constantSpeed, &findingHome, &ramping, trimmedAddress()) != 0)
        return;
    if (StepperView* v = view()) {
        // Lamps 0 to 3 follow the four status flags in the order they are read.
        v->setLampColour(StepperView::LEDStatus, 0, greenLamp(positioning));
        v->setLampColour(StepperView::LEDStatus, 1, greenLamp(constantSpeed));
        v->setLampColour(StepperView::LEDStatus, 2, greenLamp(findingHome));
        v->setLampColour(StepperView::LEDStatus, 3, greenLamp(ramping));
    }
}

void StepperModel::readMovementStates() {
    bool moving = false, tripExceeded = false, clockwise = false;
    if (ctx_.stepper().MovementStates(moving, tripExceeded, clockwise, trimmedAddress()) != 0) return;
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
    if (ctx_.stepper().ReadPosition(position, trimmedAddress()) != 0) return;
    const double steps = position.toNumber(models::kPanelErrorSource);
    // The plot is fed whether or not a page is bound.
    if (PlotFeed* plot = ctx_.activePlot) plot->add(BoardAddress().trimmed(), PlotFeed::Series::Position, steps);
    if (StepperView* v = view()) {
        // Magnitude and sign go to separate labels: -250 shows "250" and "-", and 0 shows "+".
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

void StepperModel::selectListEntry(StepperView& v, StepperView::List list, int index) {
    // e.g. with 3 entries, index 3 or -2 selects none (-1).
    v.setListIndex(list, index >= 0 && index < v.listCount(list) ? index : -1);
}

void StepperModel::showRPM(StepperView& v) {
    const double rpm = CalcRPM(v.boxValue(StepperView::MpSlewSpeed1),
                               models::toInt32Clamped(v.boxValue(StepperView::MpMotorType1)));
    v.setLabelText(StepperView::RPMCalculate, 1, RPMText(rpm));
}
