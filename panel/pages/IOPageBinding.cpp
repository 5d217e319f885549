/*
 * Puts an IOPage into its host tab and binds one shared view to both the page logic and the
 * models' slot. It runs the load-time set-up now and at every panel reset, and unbinds both when
 * the page is destroyed.
 */
#include "pages/IOPageBinding.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

#include "core/PanelContext.h"
#include "pages/IOPage.h"
#include "pages/PageHost.h"

IOPage* BindIOPage(PageHost& host, IOPageLogic& logic, const IOPageTable& table) {
    QWidget* tab = host.pageTab(table.tab);
    auto* page = new IOPage(logic, host, tab);
    QLayout* fill = tab->layout() ? tab->layout() : new QVBoxLayout(tab);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(page);
    page->lower();  // the board picture stays in view over the tab strip's free end
    const std::shared_ptr<IOBoardView> view = table.makeView(page);
    PageViews& views = logic.context().views;
    logic.bindView(view.get());
    table.bindView(views, view.get());
    // The lambda keeps a copy of the shared view alive, and it clears the logic only while the
    // logic still holds this view.
    QObject::connect(page, &QObject::destroyed, [&logic, &views, bind = table.bindView, view] {
        if (logic.view() == view.get()) logic.bindView(nullptr);
        bind(views, nullptr);
    });
    // A reset may come after the page is gone, and then the QPointer is null and the set-up does
    // nothing.
    const auto setUp = [page = QPointer<IOPage>(page)] {
        if (!page) return;
        page->InitFields();
        page->FillLists();
        page->InitDisplay();
    };
    setUp();
    host.addPanelReset(setUp);
    return page;
}
