#pragma once
// The main window as the board pages see it: the tabs they are built on, the
// panel reset they join, the plot window, the board page shown and the
// progress window the board switch closes.
#include <QString>

#include <functional>

#include "monitor/PlotFeed.h"

class QWidget;

class PageHost {
public:
    virtual ~PageHost() = default;

    // The tab of page `index` (0 no board, 1 unknown type, 3 RUNA, 4 DOMA, 5 VAKT, 6 KRO).
    virtual QWidget* pageTab(int index) const = 0;
    // `reset` runs at every panel reset, in the order added.
    virtual void addPanelReset(std::function<void()> reset) = 0;
    // The live plot of the board at `address`.
    virtual void showPlot(const QString& address, PlotKind kind) = 0;
    // Every board page hidden but page `index`, which is shown and current.
    virtual void showBoardPage(int index) = 0;
    // The progress window closed and the main window enabled, focused and in front.
    virtual void endProgress() = 0;
    // What the manual-move keys (PageUp: plus, PageDown: minus) do while
    // held, and on release; empty: nothing.
    virtual void setManualMoveKeys(std::function<void(bool plus)> press, std::function<void()> release) = 0;
};
