#include "pages/modRUNA.h"

#include "core/PanelContext.h"
#include "models/Boards.h"
#include "pages/IOPageView.h"

namespace modRUNA {

const IOPageTable& Table() {
    static const IOPageTable table{
        PageOfBoardMode(3), RUNALayout(),
        [](IOPage* page) -> std::shared_ptr<IOBoardView> { return std::make_shared<IOPageView<RUNAView>>(page); },
        [](PageViews& views, IOBoardView* view) { views.RUNA = static_cast<RUNAView*>(view); }};
    return table;
}

}  // namespace modRUNA
