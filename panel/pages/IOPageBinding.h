#pragma once
// Puts an I/O page on its tab of the main window, runs its load-time set-up,
// binds it to its board models and hands its executor and poll to the main loop.
#include <functional>
#include <memory>

#include <QVBoxLayout>

#include "pages/IOPage.h"
#include "pages/IOPageView.h"
#include "shell/frmMain.h"

// `bindView` receives the page's view, and nullptr when the page goes away.
template <class View>
IOPage* BindIOPage(frmMain& main, int tab, IOPageLogic& logic, void (*bindView)(View*)) {
    QWidget* host = main.page(tab);
    auto* page = new IOPage(logic, host);
    QLayout* fill = host->layout() ? host->layout() : new QVBoxLayout(host);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(page);
    page->lower();  // the board picture stays in view over the tab strip's free end
    auto view = std::make_shared<IOPageView<View>>(page);
    logic.bindView(view.get());
    bindView(view.get());
    QObject::connect(page, &QObject::destroyed, [&logic, bindView, view] {
        logic.bindView(nullptr);
        bindView(nullptr);
    });
    const auto setUp = [page] {
        page->InitFields();
        page->FillLists();
        page->InitDisplay();
    };
    setUp();
    main.addPanelReset(setUp);
    return page;
}
