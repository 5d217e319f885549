#pragma once
// The four board pages of the main window, bound once at start-up in the
// order KRO, VAKT, RUNA, DOMA, with the board switch and the pages'
// executors and polls handed to the main loop.
class frmMain;

void BindBoardPages(frmMain& main);
