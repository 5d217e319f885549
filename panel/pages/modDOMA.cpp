/*
 * Builds, on the first call only, the DOMA page's table: the page of board mode 4, its layout, a
 * factory for an IOPageView<DOMAView>, and a binder that stores the view in PageViews.DOMA.
 */
#include "pages/modDOMA.h"

#include "core/PanelContext.h"
#include "models/Boards.h"
#include "pages/IOPageView.h"

namespace modDOMA {

const IOPageTable& Table() {
    static const IOPageTable table{
        PageOfBoardMode(4), DOMALayout(),
        [](IOPage* page) -> std::shared_ptr<IOBoardView> { return std::make_shared<IOPageView<DOMAView>>(page); },
        [](PageViews& views, IOBoardView* view) { views.DOMA = static_cast<DOMAView*>(view); }};
    return table;
}

}  // namespace modDOMA
