#pragma once
// One step of the panel's main loop: serves the pending-action word, switches
// the board on screen when asked, runs the board actions and refreshes the
// board on screen.
#include <QString>

class PanelContext;

// What the step asks of the main window.
class ProcessHost {
public:
    virtual ~ProcessHost() = default;
    // "Initialize", then the NET list shown when the net allows it.
    virtual void initializeAndShowNetList() = 0;
    // The mini terminal's command line, and the box its answer goes to.
    virtual QString miniTerminalCommand() const = 0;
    virtual void showMiniTerminalAnswer(const QString& text) = 0;
};

// Without a host, "Initialize" does nothing and the mini terminal sends nothing.
void ProcessStep(PanelContext& ctx, ProcessHost* host = nullptr);

// True when the next step has something to do (a request, a pending board
// switch or a board to refresh); otherwise the loop may sleep until an event.
bool StepHasWork(const PanelContext& ctx);
