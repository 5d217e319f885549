#pragma once
// Puts an I/O page on its tab of the main window, runs its load-time set-up
// (now and at every panel reset) and hands its view to the models.
#include <memory>

#include "pages/IOPageLogic.h"

class IOPage;
class PageHost;
struct PageViews;

// One I/O page as data.
struct IOPageTable {
    int tab;
    const IOPageLayout& layout;
    // The page as its models see it (a RUNAView or a DOMAView).
    std::shared_ptr<IOBoardView> (*makeView)(IOPage* page);
    // Puts the page's view into the models' slot (nullptr when the page goes).
    void (*bindView)(PageViews& views, IOBoardView* view);
};

IOPage* BindIOPage(PageHost& host, IOPageLogic& logic, const IOPageTable& table);
