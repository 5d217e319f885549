#include "pages/StepperPageBinding.h"

#include <QPointer>

#include "core/PanelContext.h"
#include "pages/PageHost.h"

StepperPage* BindStepperPage(PageHost& host, StepperPageLogic& logic, const StepperPageTable& table) {
    auto* page = new StepperPage(logic, host, host.pageTab(table.tab));
    const auto setUp = [page = QPointer<StepperPage>(page), &table] {
        if (!page) return;
        page->InitFields(table.ranges);
        page->FillLists(table.resolutions, table.motorTypes);
    };
    // The window has loaded already: the set-up runs now and on every reset.
    setUp();
    host.addPanelReset(setUp);
    PageViews& views = logic.context().views;
    table.bindView(views, &page->view());
    // The page goes with its window; the models then fill no page.
    QObject::connect(page, &QObject::destroyed, [&views, bind = table.bindView] { bind(views, nullptr); });
    logic.setBound(true);
    return page;
}
