/*
 * Runs the stepper boards' action codes and polls. ExecStepperAction picks the VAKT or KRO runner;
 * execute finds the model of that type at the selected address and builds an Action holding the
 * context, view, model, trimmed address and library board type. It then runs the code inside a try
 * that sends any kinvora::Error description to the message bar. Most cases make one CStepper call;
 * when the call succeeds, the entry box is copied into its read-back box or the board is queried
 * again. Many VAKT cases also store the sent value in the model. PollStepper calls the model's
 * PollBoard under the same error handling.
 */
#include "pages/StepperActions.h"

#include <QStringList>

#include <algorithm>
#include <optional>
#include <string>

#include "kinvora/CStepper.h"
#include "kinvora/Error.h"
#include "core/PanelContext.h"
#include "kinvora/Kinvora.h"
#include "models/Boards.h"
#include "models/CKRO.h"
#include "models/CVAKT.h"
#include "models/ModelValues.h"

using V = StepperView;

namespace {

// The highest speed the executors send.
constexpr double kSpeedLimit = 51000;

// A result counts only when it is present and zero; an empty result or a nonzero code both fail,
// so the read-backs and model updates that depend on it are skipped.
bool done(const kinvora::Result& r) { return r && *r == 0; }

// What one action works on.
struct Action {
    PanelContext& ctx;
    StepperView& v;
    StepperModel& model;
    std::string address;
    int32_t boardType;
    bool vakt;
    // The aggregate initializer in execute leaves this member out, so it takes its default from
    // ctx; this works because ctx is declared, and so initialized, first.
    kinvora::CStepper& lib = ctx.stepper();

    double value(V::Box box) const { return v.boxValue(box); }
    int32_t speed(V::Box box) const { return models::toInt32(value(box)); }
    void copyText(V::Box from, V::Box to) { v.setBoxText(to, v.boxText(from)); }

    // The board's parameter fields, when the query succeeds.
    std::optional<QStringList> query() {
        std::string answer;
        if (!done(lib.QueryParameters(answer, address))) return std::nullopt;
        // The answer is split on single spaces. The callers read field 0 as the acceleration
        // slope, 1 as the start speed, 2 as the slew speed and 3 as the trip point. An empty
        // answer gives one empty field.
        return QString::fromStdString(answer).split(QLatin1Char(' '));
    }
    // Writes field `i` into a read-back box when the answer has it.
    static bool readBack(StepperView& v, const std::optional<QStringList>& fields, int i, V::Box box) {
        // A field the answer lacks leaves the box unchanged and returns false; for example, index
        // 2 of a two-field answer.
        if (!fields || i >= fields->size()) return false;
        v.setBoxText(box, fields->at(i));
        return true;
    }
    // A speed box above the limit shows the limit before it is sent.
    void holdToLimit(V::Box box) {
        // A box holding 60000 is rewritten to show 51000; speed() reads the box after this, so the
        // clamped value is the one sent.
        if (value(box) > kSpeedLimit) v.setBoxText(box, QStringLiteral("51000"));
    }
    // Option 1 of the direction pair makes the sign negative; a speed of 800 is then sent as -800.
    int sign() const { return v.isOptionSelected(V::MpMoveConstSpeedDirection, 1) ? -1 : 1; }
    // The homing speed is read from the MpHomingSpeed1 box and capped; 60000 is sent as 51000.
    int32_t homingSpeed() const { return models::toInt32(std::min(value(V::MpHomingSpeed1), kSpeedLimit)); }
    int16_t homingDirection() const { return v.isOptionSelected(V::MpHomingDirection, 0) ? 1 : 0; }

    // Acceleration is sent as entered and deceleration as 128 plus the entry, so a deceleration of
    // 10 goes out as 138; each write that succeeds copies its entry to the read-back box and the
    // model.
    void rampSlopes() {
        if (done(lib.SetRampSlope(address, models::toInt16(value(V::MpAcc0))))) {
            copyText(V::MpAcc0, V::MpAcc1);
            model.setAccRampSlope(models::toInt16(value(V::MpAcc0)));
        }
        if (done(lib.SetRampSlope(address, models::toInt16(128 + value(V::MpDec0))))) {
            copyText(V::MpDec0, V::MpDec1);
            model.setDecRampSlope(models::toInt16(value(V::MpDec0)));
        }
        // After both writes, answer field 0 replaces the acceleration read-back and the model's
        // acceleration slope.
        if (readBack(v, query(), 0, V::MpAcc1)) model.setAccRampSlope(models::toInt16(value(V::MpAcc1)));
    }

    void tripPoint() {
        // A disabled trip point is sent as 0 with a false flag; only the model's OFF flag changes.
        if (v.isChecked(V::MpTripPointDisabled)) {
            if (done(lib.SetTripPoint(address, kinvora::Variant(int16_t{0}), false))) model.setTripPointOFF(true);
            return;
        }
        // "-0" parses to the same number as "0", so the text itself marks a negative zero; it is
        // sent as the flag and put back as a "-" prefix on the read-back.
        const bool negativeZero = v.boxText(V::MpTripPoint0) == QLatin1String("-0");
        if (!done(lib.SetTripPoint(address, kinvora::Variant(value(V::MpTripPoint0)), negativeZero))) return;
        const std::optional<QStringList> fields = query();
        // The read-back needs exactly four answer fields; any other count leaves MpTripPoint1
        // unchanged.
        if (!fields || fields->size() != 4) return;
        v.setBoxText(V::MpTripPoint1, (negativeZero ? QStringLiteral("-") : QString()) + fields->at(3));
        if (vakt) {
            model.setTripPointOFF(false);
            model.setTripPoint(value(V::MpTripPoint1));
        }
    }

    void hardware() {
        // A ticked auto-power-down box is sent as 0 and an unticked one as 1; the polarities are 1
        // when their second option is chosen.
        const int32_t autoPowerDown = v.isChecked(V::AutoPowerDown) ? 0 : 1;
        const int32_t enable = v.isOptionSelected(V::EnablePolarity, 1) ? 1 : 0;
        const int32_t limits = v.isOptionSelected(V::LimitSwitchPolarity, 1) ? 1 : 0;
        const bool ok = done(lib.SetHWParameters(address, boardType, autoPowerDown, enable, limits));
        // Only the VAKT model records the hardware settings, and only after the library accepts
        // them.
        if (ok && vakt) {
            model.setEnablePolarity(enable == 1);
            model.setAutoPowerDown(autoPowerDown == 1);
            model.setLimitSwitchPolarity(limits == 1);
        }
    }
};

void reportError(PanelContext& ctx, const kinvora::Error& e) { ctx.msgBar.Notice(QString::fromStdString(e.description())); }

void runKRO(Action& a, int16_t code) {
    kinvora::CStepper& lib = a.lib;
    StepperView& v = a.v;
    // The cast relies on execute having looked the model up under type "KRO".
    auto& kro = static_cast<CKRO&>(a.model);
    const std::string& ad = a.address;
    switch (code) {
        case 2: {
            int16_t ports = 0;
            // Bit k is set for each ticked switch; switches 0 and 2 ticked give 0b101 = 5, sent
            // together with the model's mask.
            for (int k = 0; k < CKRO::kPorts; ++k)
                if (v.isPortSwitchTicked(k)) ports |= int16_t(1 << k);
            lib.SetPort(ad, kinvora::eBoard_KRO, kro.MaskIOPort(), ports);
            break;
        }
        case 3: lib.InvertTrip(ad, kinvora::eBoard_KRO); break;
        case 4:
            if (done(lib.SetJogSpeed(ad, kinvora::eBoard_KRO, kinvora::Variant(a.value(V::MpJOGSpeed0)))))
                a.copyText(V::MpJOGSpeed0, V::MpJOGSpeed1);
            break;
        case 5:
            a.holdToLimit(V::MpStartSpeed0);
            if (done(lib.SetStartSpeed(ad, kinvora::eBoard_KRO, a.speed(V::MpStartSpeed0))))
                Action::readBack(v, a.query(), 1, V::MpStartSpeed1);
            break;
        case 6:
            a.holdToLimit(V::MpSlewSpeed0);
            if (done(lib.SetSlewSpeed(ad, kinvora::eBoard_KRO, a.speed(V::MpSlewSpeed0)))) {
                Action::readBack(v, a.query(), 2, V::MpSlewSpeed1);
                StepperModel::showRPM(v);
            }
            break;
        case 7: a.rampSlopes(); break;
        case 8: {
            const int index = v.listIndex(V::MpResolution);
            // listIndex below 0 means no selection, and nothing is sent; the read-back shows the
            // list index as a number.
            if (index >= 0 && done(lib.SetStepResolution(ad, kinvora::eBoard_KRO, index)))
                v.setBoxText(V::MpResolution1, QString::number(index));
            break;
        }
        case 9:
            // A new divisor changes the speeds, so a single query refreshes both the start and
            // slew read-backs and the RPM shown.
            if (done(lib.SetSpeedDivisor(ad, kinvora::eBoard_KRO, models::toInt16(a.value(V::MpDivisorFactor0))))) {
                a.copyText(V::MpDivisorFactor0, V::MpDivisorFactor1);
                if (const auto fields = a.query()) {
                    Action::readBack(v, fields, 1, V::MpStartSpeed1);
                    Action::readBack(v, fields, 2, V::MpSlewSpeed1);
                    StepperModel::showRPM(v);
                }
            }
            break;
        case 10: a.tripPoint(); break;
        case 11: lib.GoToPosition(ad, kinvora::Variant(a.value(V::McGoto))); break;
        case 12: lib.IndexPlus(ad, kinvora::Variant(a.value(V::McIndexPlus))); break;
        case 13: lib.IndexMinus(ad, kinvora::Variant(a.value(V::McIndexMinus))); break;
        case 14: lib.MoveAtConstantSpeed(ad, kinvora::eBoard_KRO, a.sign() * a.speed(V::McMoveConstSpeed)); break;
        case 15: lib.FindHome(ad, kinvora::eBoard_KRO, a.homingSpeed(), a.homingDirection()); break;
        case 16: lib.AxisStop(ad); break;
        case 17: lib.SetOrigin(ad, kinvora::Variant(a.value(V::McSetOrigin))); break;
        case 18:
        case 19:
        // All three hardware codes send the whole hardware set at once.
        case 20: a.hardware(); break;
        default: break;
    }
}

// The manual move: one raw "m" at the signed speed; a release while it ran
// has lost its queued stop, so the stop follows here.
void manualMove(Action& a, int sign) {
    // The speed box text is parsed and signed; "200" with sign -1 is sent as "-200", the argument
    // of the raw "m" command.
    const double speed = models::textToNumber(a.v.boxText(V::McManualSpeed)) * sign;
    std::string answer;
    a.ctx.LibObject().SendCMDEx(a.address, "m", models::numberText(speed).toStdString(), answer, true, true, 3.0f);
    if (!a.ctx.bMovPress) a.lib.AxisStop(a.address);
}

void runVAKT(Action& a, int16_t code) {
    kinvora::CStepper& lib = a.lib;
    StepperView& v = a.v;
    // The cast relies on execute having looked the model up under type "VAKT".
    auto& vakt = static_cast<CVAKT&>(a.model);
    const std::string& ad = a.address;
    const int32_t type = a.boardType;
    switch (code) {
        case 52: {
            // Only switch 0 is used: ticked sends 1 and unticked sends 0, and the model stores the
            // value even if the library call fails.
            const int16_t value = v.isPortSwitchTicked(0) ? 1 : 0;
            lib.SetPort(ad, type, 0, value);
            vakt.setIOPort(value);
            break;
        }
        case 54:
            a.holdToLimit(V::MpStartSpeed0);
            if (done(lib.SetStartSpeed(ad, type, a.speed(V::MpStartSpeed0)))) {
                const auto fields = a.query();
                if (Action::readBack(v, fields, 1, V::MpStartSpeed1))
                    vakt.setStartSpeed(models::textToNumber(fields->at(1)));
            }
            break;
        case 55:
            a.holdToLimit(V::MpSlewSpeed0);
            if (done(lib.SetSlewSpeed(ad, type, a.speed(V::MpSlewSpeed0)))) {
                const auto fields = a.query();
                if (Action::readBack(v, fields, 2, V::MpSlewSpeed1))
                    vakt.setSlewSpeed(models::textToNumber(fields->at(2)));
                // The RPM is refreshed after any successful write, even when the query gave no
                // field 2.
                StepperModel::showRPM(v);
            }
            break;
        case 56: a.rampSlopes(); break;
        case 57: {
            const int index = v.listIndex(V::MpResolution);
            if (index < 0) break;
            // The model's resolution is set before the call, so it changes even when the library
            // refuses.
            vakt.setResolution(int16_t(index));
            // With GUL type 0 the board gets the index plus one; index 2 goes out as 3 while the
            // read-back shows 2.
            if (done(lib.SetStepResolution(ad, type, vakt.OnGULType() == 0 ? index + 1 : index)))
                v.setBoxText(V::MpResolution1, QString::number(index));
            break;
        }
        case 58: a.tripPoint(); break;
        case 59:
            if (done(lib.GoToPosition(ad, kinvora::Variant(a.value(V::McGoto))))) vakt.setGotoPosition(a.value(V::McGoto));
            break;
        case 60:
            if (done(lib.IndexPlus(ad, kinvora::Variant(a.value(V::McIndexPlus)))))
                vakt.setIndexPlus(a.value(V::McIndexPlus));
            break;
        case 61:
            if (done(lib.IndexMinus(ad, kinvora::Variant(a.value(V::McIndexMinus)))))
                vakt.setIndexMinus(a.value(V::McIndexMinus));
            break;
        case 62: {
            const int sign = a.sign();
            if (done(lib.MoveAtConstantSpeed(ad, type, sign * a.speed(V::McMoveConstSpeed)))) {
                vakt.setConstantSpeed(a.value(V::McMoveConstSpeed));
                // A negative sign, from option 1 of the direction pair, is stored as clockwise.
                vakt.setConstantSpeedDirectionCW(sign == -1);
            }
            break;
        }
        case 63:
            if (done(lib.FindHome(ad, type, a.homingSpeed(), a.homingDirection()))) {
                vakt.setHomingSpeed(a.value(V::MpHomingSpeed1));
                // Option 0, which homingDirection sends as 1, is stored as clockwise.
                vakt.setFindHomeDirectionCW(v.isOptionSelected(V::MpHomingDirection, 0));
            }
            break;
        case 64: lib.AxisStop(ad); break;
        case 65:
            if (done(lib.SetOrigin(ad, kinvora::Variant(a.value(V::McSetOrigin)))))
                vakt.setSetOrigin(a.value(V::McSetOrigin));
            break;
        case 66:
        case 67:
        case 68: a.hardware(); break;
        // Codes 69 and 70 are the manual-move minus and plus.
        case 69: manualMove(a, -1); break;
        case 70: manualMove(a, +1); break;
        default: break;
    }
}

template <class Run>
void execute(PanelContext& ctx, const QString& type, StepperView* view, int16_t code, Run run) {
    // The lookup gives null when the selected address holds no model of this type, and nothing
    // runs; a missing view does the same.
    auto* model = static_cast<StepperModel*>(SelectedModelOfType(ctx, type));
    if (!model || !view) return;
    const bool vakt = type == QLatin1String("VAKT");
    // The address is trimmed before use; VAKT asks its model for the library board type, while KRO
    // always uses eBoard_KRO.
    Action a{ctx, *view, *model, ctx.SelectedBoard.Address.trimmed().toStdString(),
             vakt ? static_cast<CVAKT*>(model)->BoardTypeForLibrary() : int32_t(kinvora::eBoard_KRO), vakt};
    // Library errors end the action at the failing call; view and model changes made before it
    // stay in place.
    try {
        run(a, code);
    } catch (const kinvora::Error& e) {
        reportError(ctx, e);
    }
}

void poll(PanelContext& ctx, const QString& type) {
    auto* model = static_cast<StepperModel*>(SelectedModelOfType(ctx, type));
    if (!model) return;
    try {
        // A poll error goes to the message bar like an action error, and the next poll runs as
        // usual.
        model->PollBoard();
    } catch (const kinvora::Error& e) {
        reportError(ctx, e);
    }
}

}  // namespace

void ExecStepperAction(PanelContext& ctx, bool vakt, int16_t code) {
    if (vakt) execute(ctx, QStringLiteral("VAKT"), ctx.views.VAKT, code, runVAKT);
    else execute(ctx, QStringLiteral("KRO"), ctx.views.KRO, code, runKRO);
}

// vakt picks the model type the poll looks up.
void PollStepper(PanelContext& ctx, bool vakt) { poll(ctx, vakt ? QStringLiteral("VAKT") : QStringLiteral("KRO")); }
