/*
 * Hands the models the panel's global command objects and configuration file name; each accessor
 * raises error 91 through notSet while its object is still null.
 */
#include "models/LibObjects.h"

#include "kinvora/CIOController.h"
#include "kinvora/CStepper.h"
#include "models/ModelValues.h"
#include "shell/RunState.h"

namespace models {

namespace {
[[noreturn]] void notSet() {
    throw kinvora::Error(91, kPanelErrorSource, "Object variable or With block variable not set");
}
}  // namespace

kinvora::CStepper& stepper() {
    if (!gStepper) notSet();
    return *gStepper;
}

kinvora::CIOController& ioController() {
    if (!gIOController) notSet();
    return *gIOController;
}

QString motSysFile() { return gsMotSysFile; }

}  // namespace models
