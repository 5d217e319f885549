#pragma once
// The program's start: start-up, command line and the cooperative main loop.
#include <QString>

// Runs start-up and the loop; returns only when the loop ends without the
// exit sequence having ended the process (tests).
int Main(int argc, char** argv);

// Fills gdicCmdLine from the command-line text: every "/" starts a switch
// whose first character is its letter and the rest its value.
void ParseCommandLine(const QString& commandLine);

// The loop: one step, then every pending event; sleeps until the next event
// when a step had nothing to do. Ends when gbExitRequest is set.
void RunMainLoop();
