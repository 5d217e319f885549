#pragma once
// The four board pages of the main window, built once at start-up in the
// order KRO, VAKT, RUNA, DOMA: their logic, their pages on the window's tabs,
// and the board switch, the pages' executors and polls handed to the main
// loop. Going away, it takes its pages and hooks with it.
#include <QPointer>

#include <memory>

#include "pages/IOPageLogic.h"
#include "pages/StepperPageLogic.h"

class IOPage;
class PageHost;
class PanelContext;
class StepperPage;

class BoardPages {
public:
    BoardPages(PanelContext& ctx, PageHost& host);
    ~BoardPages();
    BoardPages(const BoardPages&) = delete;
    BoardPages& operator=(const BoardPages&) = delete;

    StepperPageLogic& kro() { return kro_; }
    StepperPageLogic& vakt() { return vakt_; }
    IOPageLogic& runa() { return runa_; }
    IOPageLogic& doma() { return doma_; }
    StepperPage* kroPage() const;
    StepperPage* vaktPage() const;

private:
    PanelContext& ctx_;
    PageHost& host_;
    StepperPageLogic kro_, vakt_;
    IOPageLogic runa_, doma_;
    QPointer<StepperPage> kroPage_, vaktPage_;
    QPointer<IOPage> runaPage_, domaPage_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
