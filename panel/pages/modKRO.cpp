/*
 * Describes the KRO stepper page as one function-local static table, built on the first call and
 * shared afterwards: its tab, action codes, help texts, field ranges and list contents. The help
 * texts and lists come from StepperPageTexts when the table is built.
 */
#include "pages/modKRO.h"

#include "core/PanelContext.h"
#include "models/CKRO.h"
#include "pages/StepperPageTexts.h"

using V = StepperView;

namespace modKRO {

const StepperPageTable& Table() {
    // In setCodes, -1 fills the homing slot, and the last code, 10, is the same as tripPoint. Each
    // range row gives a field and three texts; the third equals the minimum, except for the
    // position fields, where it is "0" or "-0". MpResolution1's 0 to 2 matches the three entries
    // of kroResolutions().
    static const StepperPageTable table{
        .tab = 6,
        .kind = {
            .name = QStringLiteral("KRO"),
            .kro = true,
            .ports = CKRO::kPorts,
            // JOG, start, slew, Acc/Dec, resolution, divisor, homing (local), trip point.
            .setCodes = {4, 5, 6, 7, 8, 9, -1, 10},
            .moveCodes = {11, 12, 13, 14, 15, 16, 17},
            .portWrite = 2,
            .invertTrip = 3,
            .tripPoint = 10,
            .enablePolarity = 18,
            .autoPowerDown = 19,
            .limitSwitchPolarity = 20,
            .mcHelp = stepperTexts::kroCommandHelp(),
            .mpHelp = stepperTexts::kroParameterHelp(),
        },
        .ranges = {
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
        },
        .resolutions = stepperTexts::kroResolutions(),
        .motorTypes = stepperTexts::motorTypes(),
        .bindView = [](PageViews& views, StepperView* view) { views.KRO = static_cast<KROView*>(view); },
    };
    return table;
}

}  // namespace modKRO
