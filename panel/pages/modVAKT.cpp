#include "pages/modVAKT.h"

#include "core/PanelContext.h"
#include "pages/StepperPageTexts.h"

using V = StepperView;

namespace modVAKT {

namespace {

std::vector<StepperFieldRange> ranges() {
    return {
        {V::MpStartSpeed0, "37", "51200", "37"},
        {V::MpSlewSpeed0, "37", "51200", "37"},
        {V::MpHomingSpeed0, "37", "51200", "37"},
        {V::MpStartSpeed1, "0", "52000", "0"},
        {V::MpSlewSpeed1, "0", "52000", "0"},
        {V::MpHomingSpeed1, "0", "52000", "0"},
        {V::MpAcc0, "0", "127", "0"},
        {V::MpAcc1, "0", "127", "0"},
        {V::MpDec0, "0", "127", "0"},
        {V::MpDec1, "0", "127", "0"},
        {V::MpResolution1, "0", "14", "0"},
        {V::MpMotorType1, "12", "400", "12"},
        {V::MpTripPoint0, "-8338607", "+8338607", "-0"},
        {V::MpTripPoint1, "-8338607", "+8338607", "-0"},
        {V::McGoto, "-8338607", "+8338607", "0"},
        {V::McSetOrigin, "-8338607", "+8338607", "0"},
        {V::McIndexPlus, "0", "16777215", "0"},
        {V::McIndexMinus, "0", "16777215", "0"},
        {V::McMoveConstSpeed, "37", "51200", "37"},
        {V::McManualSpeed, "37", "51200", "37"},
    };
}

StepperPageKind kind() {
    StepperPageKind k;
    k.name = QStringLiteral("VAKT");
    k.kro = false;
    k.ports = 1;
    // Start, slew, Acc/Dec, resolution, homing (local), trip point.
    k.setCodes = {54, 55, 56, 57, -1, 58};
    k.moveCodes = {59, 60, 61, 62, 63, 64, 65};
    k.portWrite = 52;
    k.tripPoint = 58;
    k.enablePolarity = 66;
    k.autoPowerDown = 67;
    k.limitSwitchPolarity = 68;
    k.manualMinus = 69;
    k.manualPlus = 70;
    k.stop = 64;
    k.mcHelp = stepperTexts::vaktCommandHelp();
    k.mpHelp = stepperTexts::vaktParameterHelp();
    return k;
}

}  // namespace

const StepperPageTable& Table() {
    static const StepperPageTable table = [] {
        StepperPageTable t;
        t.tab = 5;
        t.kind = kind();
        t.ranges = ranges();
        t.motorTypes = stepperTexts::motorTypes();
        t.bindView = [](PageViews& views, StepperView* view) { views.VAKT = static_cast<VAKTView*>(view); };
        return t;
    }();
    return table;
}

}  // namespace modVAKT
