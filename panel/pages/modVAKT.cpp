#include "pages/modVAKT.h"

#include "models/CVAKT.h"
#include <QPointer>

#include "models/PageViews.h"
#include "pages/StepperActions.h"
#include "pages/StepperPage.h"
#include "pages/StepperPageTexts.h"
#include "shell/frmMain.h"
#include "shell/modProcess.h"

using V = StepperView;

namespace modVAKT {

namespace {

QPointer<StepperPage> gPage;

const std::vector<StepperFieldRange> kRanges = {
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

StepperPage* page() { return gPage; }

void InitFields() {
    if (gPage) gPage->InitFields(kRanges);
}

void FillLists() {
    if (gPage) gPage->FillLists({}, stepperTexts::motorTypes());
}

void FillResolutionList() {
    if (gPage) gPage->FillResolutionList();
}

void BindControls(frmMain& main) {
    // One page per window: a second call for the same window keeps the first.
    if (gPage && gPage->parent() == main.page(5)) return;
    delete gPage;
    gPage = new StepperPage(main, main.page(5), kind());
    InitFields();
    FillLists();
    main.addPanelReset([] {
        InitFields();
        FillLists();
    });
    BindVAKTView(static_cast<VAKTView*>(&gPage->view()));
    // The page goes with its window; the models then fill no page.
    QObject::connect(gPage, &QObject::destroyed, [] { BindVAKTView(nullptr); });
    gBoardHooks.ExecVAKTAction = ExecVAKTAction;
    gBoardHooks.PollVAKT = PollVAKT;
    gPage->setBound(true);
}

}  // namespace modVAKT
