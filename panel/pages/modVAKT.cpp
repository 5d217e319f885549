/*
 * Describes the VAKT stepper page as one function-local static table, built on the first call and
 * shared afterwards: its tab, action codes, help texts, field ranges and motor-type list. Unlike
 * KRO, it has a single port and adds manual minus, manual plus and stop codes.
 */
#include "pages/modVAKT.h"

#include "core/PanelContext.h"
#include "pages/StepperPageTexts.h"

using V = StepperView;

namespace modVAKT {

const StepperPageTable& Table() {
    // setCodes has six entries, against KRO's eight, because there is no JOG or divisor field; its
    // last code, 58, is the same as tripPoint. The stop code 64 is the sixth move code. The
    // resolution list is left empty because vaktResolutions() depends on the drive type.
    static const StepperPageTable table{
        .tab = 5,
        .kind = {
            .name = QStringLiteral("VAKT"),
            .kro = false,
            .ports = 1,
            // Start, slew, Acc/Dec, resolution, homing (local), trip point.
            .setCodes = {54, 55, 56, 57, -1, 58},
            .moveCodes = {59, 60, 61, 62, 63, 64, 65},
            .portWrite = 52,
            .tripPoint = 58,
            .enablePolarity = 66,
            .autoPowerDown = 67,
            .limitSwitchPolarity = 68,
            .manualMinus = 69,
            .manualPlus = 70,
            .stop = 64,
            .mcHelp = stepperTexts::vaktCommandHelp(),
            .mpHelp = stepperTexts::vaktParameterHelp(),
        },
        .ranges = {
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
        },
        .resolutions = {},  // the page fills them by drive type
        .motorTypes = stepperTexts::motorTypes(),
        .bindView = [](PageViews& views, StepperView* view) { views.VAKT = static_cast<VAKTView*>(view); },
    };
    return table;
}

}  // namespace modVAKT
