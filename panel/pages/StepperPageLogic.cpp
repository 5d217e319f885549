/*
 * Turns the page's gestures into action codes left in the context's PendingAction, with the codes
 * taken from the page kind's tables by button index. Steps that read or write the page go through
 * view_, which is nullptr until the binding sets it, and those steps are skipped while it is
 * nullptr. Some gestures also write into the model of the board on screen, found by the kind's
 * name. The manual press and release share bMovPress in the context, so one press queues one move
 * and one release queues one stop.
 */
#include "pages/StepperPageLogic.h"

#include "core/PanelContext.h"
#include "models/Boards.h"
#include "models/CKRO.h"
#include "models/CVAKT.h"
#include "models/ModelValues.h"
#include "pages/StepperPageTexts.h"

using V = StepperView;

StepperPageLogic::StepperPageLogic(PanelContext& ctx, StepperPageKind kind) : ctx_(ctx), kind_(std::move(kind)) {}

QString StepperPageLogic::shownAddress() const { return ctx_.SelectedBoard.Address.trimmed(); }

// PendingAction holds a single code: a later queue replaces an earlier one, and code 0 leaves it
// as it was.
void StepperPageLogic::queue(int16_t code) {
    if (code != 0) ctx_.PendingAction = code;
}

// The lookup is by this page's kind name, and its result is taken as a StepperModel.
StepperModel* StepperPageLogic::shownModel() const {
    return static_cast<StepperModel*>(SelectedModelOfType(ctx_, kind_.name));
}

void StepperPageLogic::Set(int index) {
    // An index outside setCodes does nothing. A code of -1 copies the homing speed locally instead
    // of queuing, and the trip-point code first checks for "0".
    if (!view_ || index < 0 || index >= int(kind_.setCodes.size())) return;
    const int16_t code = kind_.setCodes[index];
    if (code == -1) copyHomingSpeed();
    else if (code == kind_.tripPoint) tripSetOrTickOff();
    else queue(code);
}

void StepperPageLogic::Move(int index) {
    if (index >= 0 && index < int(kind_.moveCodes.size())) queue(kind_.moveCodes[index]);
}

void StepperPageLogic::Help(bool command, int index) {
    const auto& texts = command ? kind_.mcHelp : kind_.mpHelp;
    if (index < 0 || index >= int(texts.size())) return;
    ctx_.msgBar.Notice(texts[index].first, texts[index].second);
}

void StepperPageLogic::tripSetOrTickOff() {
    // "0" means OFF: it ticks the OFF box, whose change sends it.
    if (view_->boxText(V::MpTripPoint0) != QLatin1String("0")) queue(kind_.tripPoint);
    else view_->setChecked(V::MpTripPointDisabled, true);
}

// The entry goes to the read-back. Only the KRO model also gets the value, read back as a number
// from the read-back, while the VAKT page stops after the copy. Both Set and Enter on the
// homing-speed field come here.
void StepperPageLogic::copyHomingSpeed() {
    view_->setBoxText(V::MpHomingSpeed1, view_->boxText(V::MpHomingSpeed0));
    if (!kind_.kro) return;
    if (StepperModel* m = shownModel()) m->setHomingSpeed(view_->boxValue(V::MpHomingSpeed1));
}

// A box with no case returns before its text is selected. Acc and Dec share setCodes[3] because
// one Set button sends both slopes, and the move codes follow the McMove order.
void StepperPageLogic::Enter(V::Box box) {
    // The value sent is the one the box accepted: take the typed text first.
    if (!view_ || !view_->takeTypedText(box)) return;
    std::optional<int16_t> code;
    switch (box) {
        case V::MpHomingSpeed0: copyHomingSpeed(); break;
        case V::MpTripPoint0:
            // "0" ticks OFF, which disables the field; any other value is sent.
            if (view_->boxText(box) == QLatin1String("0")) {
                view_->setChecked(V::MpTripPointDisabled, true);
                return;
            }
            code = kind_.tripPoint;
            break;
        case V::McGoto: code = kind_.moveCodes[0]; break;
        case V::McIndexPlus: code = kind_.moveCodes[1]; break;
        case V::McIndexMinus: code = kind_.moveCodes[2]; break;
        case V::McMoveConstSpeed: code = kind_.moveCodes[3]; break;
        case V::McSetOrigin: code = kind_.moveCodes[6]; break;
        case V::MpJOGSpeed0: code = kind_.setCodes[0]; break;
        case V::MpStartSpeed0: code = kind_.setCodes[1]; break;
        case V::MpSlewSpeed0: code = kind_.setCodes[2]; break;
        case V::MpAcc0:
        case V::MpDec0: code = kind_.setCodes[3]; break;
        case V::MpDivisorFactor0: code = kind_.setCodes[5]; break;
        default: return;
    }
    // The homing-speed case leaves code empty, so nothing is queued, but its text is still
    // selected.
    if (code) ctx_.PendingAction = *code;
    view_->selectBoxText(box);
}

void StepperPageLogic::TripOffChanged(bool ticked) {
    if (!view_) return;
    view_->setTripEntryEnabled(!ticked);
    // "0" would tick OFF again on the next Enter or Set, since both compare with "0" exactly; "-0"
    // does not match, so the value is sent.
    if (!ticked && view_->boxText(V::MpTripPoint0) == QLatin1String("0"))
        view_->setBoxText(V::MpTripPoint0, QStringLiteral("-0"));
    queue(kind_.tripPoint);
}

void StepperPageLogic::AutoPowerDownChanged() { queue(kind_.autoPowerDown); }

void StepperPageLogic::PolarityChosen(V::Option option) {
    if (option == V::EnablePolarity) queue(kind_.enablePolarity);
    else if (option == V::LimitSwitchPolarity) queue(kind_.limitSwitchPolarity);
}

void StepperPageLogic::PortSwitchChanged(int index, bool ticked) {
    if (view_) view_->setPortSwitchText(index, ticked ? QStringLiteral("ON") : QStringLiteral("OFF"));
    queue(kind_.portWrite);
}

void StepperPageLogic::InvertChanged(bool ticked) {
    // The box only triggers: a tick is taken back at once, which queues the inversion.
    if (ticked) {
        if (view_) view_->setChecked(V::Invert, false);
    } else {
        queue(kind_.invertTrip);
    }
}

void StepperPageLogic::MotorTypeChosen(int index) {
    if (!bound_ || !view_ || index < 0) return;
    // The step count is the text before the first space of the item, e.g. "200" from "200 abc".
    // bound_ keeps out the selection changes made while the set-up fills the lists, which runs
    // before setBound(true).
    const QString steps = view_->listText(V::MpMotorType, index).section(QLatin1Char(' '), 0, 0);
    view_->setBoxText(V::MpMotorType1, steps);
    if (StepperModel* m = shownModel()) m->setMotorType(models::textToInt16(steps));
    StepperModel::showRPM(*view_);
}

void StepperPageLogic::FillResolutionList() {
    if (!view_) return;
    // Drive type 1 picks resolution set 1; any other index, including -1 on an empty list, picks
    // set 0.
    view_->setListItems(V::MpResolution, stepperTexts::vaktResolutions(view_->listIndex(V::MpOnGULType) == 1 ? 1 : 0));
}

void StepperPageLogic::GULTypeChosen(int index) {
    FillResolutionList();
    if (index < 0) return;
    auto* vakt = static_cast<CVAKT*>(SelectedModelOfType(ctx_, QStringLiteral("VAKT")));
    // The list is refilled even for index -1, and the model only takes the type while it allows
    // the change.
    if (vakt && vakt->OnGULTypeChangeEnabled()) vakt->setOnGULType(int16_t(index));
}

void StepperPageLogic::ManualPress(bool plus) {
    if (ctx_.bMovPress) return;  // a held key's repeats queue nothing
    ctx_.bMovPress = true;
    queue(plus ? kind_.manualPlus : kind_.manualMinus);
}

void StepperPageLogic::ManualRelease() {
    if (!ctx_.bMovPress) return;
    ctx_.bMovPress = false;
    queue(kind_.stop);
}

std::optional<int16_t> StepperPageLogic::maskOnOffer() const {
    if (!kind_.kro) return std::nullopt;
    auto* kro = static_cast<CKRO*>(shownModel());
    if (!kro) return std::nullopt;
    return kro->MaskIOPort();
}

// Bit k of the mask the model then holds hides and unticks switch k. A clear bit shows the switch,
// unticking it first if it was hidden. With mask 5 (binary 101) and 5 ports, switches 0 and 2 are
// hidden and 1, 3 and 4 are shown.
void StepperPageLogic::MaskChosen(int mask) {
    // The model may have gone while the dialog was up (a new initialization).
    auto* kro = kind_.kro ? static_cast<CKRO*>(shownModel()) : nullptr;
    if (!kro || !view_) return;
    kro->setMaskIOPort(int16_t(mask));
    for (int k = 0; k < kind_.ports; ++k) {
        if ((kro->MaskIOPort() >> k) & 1) {
            view_->setPortSwitchTicked(k, false);
            view_->setPortSwitchVisible(k, false);
        } else {
            if (!view_->isPortSwitchVisible(k)) view_->setPortSwitchTicked(k, false);
            view_->setPortSwitchVisible(k, true);
        }
    }
    queue(kind_.portWrite);
}
