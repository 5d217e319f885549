#pragma once
// The panel's run context for a test, benchmark or fuzz program: one per
// process, as the program has one per run. It is never destroyed, like the
// library objects it holds, whose state may be gone at exit.
#include "core/PanelContext.h"
#include "kinvora/CIOController.h"
#include "kinvora/CStepper.h"
#include "kinvora/Kinvora.h"

inline PanelContext& ctx() {
    static PanelContext* const run = new PanelContext;
    return *run;
}
