#include "pages/modKRO.h"

#include "core/PanelContext.h"
#include "models/CKRO.h"
#include "pages/StepperPageTexts.h"

using V = StepperView;

namespace modKRO {

namespace {

std::vector<StepperFieldRange> ranges() {
    return {
        {V::MpJOGSpeed0, "0", "255", "0"},
        {V::MpJOGSpeed1, "0", "255", "0"},
        {V::MpStartSpeed0, "18", "23000", "18"},
        {V::MpSlewSpeed0, "18", "23000", "18"},
        {V::MpStartSpeed1, "0", "25000", "0"},
        {V::MpSlewSpeed1, "0", "25000", "0"},
        {V::MpAcc0, "0", "127", "0"},
        {V::MpAcc1, "0", "127", "0"},
        {V::MpDec0, "0", "127", "0"},
        {V::MpDec1, "0", "127", "0"},
        {V::MpResolution1, "0", "2", "0"},
        {V::MpMotorType1, "12", "400", "12"},
        {V::MpDivisorFactor0, "1", "255", "1"},
        {V::MpDivisorFactor1, "1", "255", "1"},
        {V::MpHomingSpeed0, "18", "23000", "18"},
        {V::MpHomingSpeed1, "18", "23000", "18"},
        {V::MpTripPoint0, "-8338607", "+8338607", "-0"},
        {V::MpTripPoint1, "-8338607", "+8338607", "-0"},
        {V::McGoto, "-8338607", "+8338607", "0"},
        {V::McSetOrigin, "-8338607", "+8338607", "0"},
        {V::McIndexPlus, "0", "16777215", "0"},
        {V::McIndexMinus, "0", "16777215", "0"},
        {V::McMoveConstSpeed, "18", "23000", "18"},
    };
}

StepperPageKind kind() {
    StepperPageKind k;
    k.name = QStringLiteral("KRO");
    k.kro = true;
    k.ports = CKRO::kPorts;
    // JOG, start, slew, Acc/Dec, resolution, divisor, homing (local), trip point.
    k.setCodes = {4, 5, 6, 7, 8, 9, -1, 10};
    k.moveCodes = {11, 12, 13, 14, 15, 16, 17};
    k.portWrite = 2;
    k.invertTrip = 3;
    k.tripPoint = 10;
    k.enablePolarity = 18;
    k.autoPowerDown = 19;
    k.limitSwitchPolarity = 20;
    k.mcHelp = stepperTexts::kroCommandHelp();
    k.mpHelp = stepperTexts::kroParameterHelp();
    return k;
}

}  // namespace

const StepperPageTable& Table() {
    static const StepperPageTable table = [] {
        StepperPageTable t;
        t.tab = 6;
        t.kind = kind();
        t.ranges = ranges();
    t.resolutions = stepperTexts::kroResolutions();
        t.motorTypes = stepperTexts::motorTypes();
        t.bindView = [](PageViews& views, StepperView* view) { views.KRO = static_cast<KROView*>(view); };
        return t;
    }();
    return table;
}

}  // namespace modKRO
