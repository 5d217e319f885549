#pragma once
// The program's start: the composition root that builds the run's context,
// the main window and the board pages, reads the command line and runs the
// cooperative main loop.
#include <QString>

class PanelContext;
class ProcessHost;

// Runs start-up and the loop; returns only when the loop ends without the
// exit sequence having ended the process (tests).
int Main(int argc, char** argv);

// Fills the context's command-line switches from the command-line text: every
// "/" starts a switch whose first character is its letter and the rest its value.
void ParseCommandLine(PanelContext& ctx, const QString& commandLine);

// The loop: one step, then every pending event; sleeps until the next event
// when a step had nothing to do. Ends when the context's exit request is set.
void RunMainLoop(PanelContext& ctx, ProcessHost* host);
