#pragma once
// Puts a stepper page on its tab of the main window, runs its load-time
// set-up (now and at every panel reset) and hands its view to the models.
#include <QStringList>

#include <vector>

#include "pages/StepperPage.h"

class PageHost;
struct PageViews;

// One stepper page as data.
struct StepperPageTable {
    int tab = 0;
    StepperPageKind kind;
    std::vector<StepperFieldRange> ranges;
    QStringList resolutions;  // KRO: the resolution list (the VAKT page fills its own)
    QStringList motorTypes;
    // Puts the page's view into the models' slot (nullptr when the page goes).
    void (*bindView)(PageViews& views, StepperView* view) = nullptr;
};

StepperPage* BindStepperPage(PageHost& host, StepperPageLogic& logic, const StepperPageTable& table);
