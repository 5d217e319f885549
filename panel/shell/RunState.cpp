#include "shell/RunState.h"

kinvora::Kinvora* gLib = nullptr;
kinvora::Kinvora* gLibWait = nullptr;
std::shared_ptr<kinvora::CStepper> gStepper;
std::shared_ptr<kinvora::CIOController> gIOController;

// Creates the main library object on first use and takes its stepper and IO controller from it.
// gStepper and gIOController stay null until this has run once.
kinvora::Kinvora& LibObject() {
    if (!gLib) {
        gLib = new kinvora::Kinvora();
        gStepper = gLib->Stepper();
        gIOController = gLib->IOController();
    }
    return *gLib;
}

// A second, separate library instance, also created on first use. Neither instance is deleted
// here.
kinvora::Kinvora& LibWaitObject() {
    if (!gLibWait) gLibWait = new kinvora::Kinvora();
    return *gLibWait;
}

int16_t PendingAction = 0;
bool gbExitRequest = false;
bool gbNetReady = false;
bool gbBoardChange = false;
bool gbBoardReady = false;
bool gbStopInit = false;
BoardSel SelectedBoard;
BoardSel RequestedBoard;
BoardSel PreviousBoard;
int16_t giConnectionMode = 0;
NetRange gNetRange;
// Holds the panel's global run state: the library objects, the flags, the board selections, the
// net lists and the board counters.
kinvora::NetList gdicNetList;
kinvora::NetList gdicScanList;
kinvora::NetList gdicCmdLine;
QString gsNetDescription;
QString gsMotSysFile;
int32_t glBoardsRUNA = 0, glBoardsDOMA = 0, glBoardsKRO = 0, glBoardsVAKT = 0, glBoardsUnknow = 0;

// Returns the flags, selections, lists, strings and counters to their initial values. The library
// objects and their stepper and IO controller are left in place.
void ResetRunState() {
    PendingAction = 0;
    gbExitRequest = gbNetReady = gbBoardChange = gbBoardReady = gbStopInit = false;
    SelectedBoard = RequestedBoard = PreviousBoard = BoardSel{};
    giConnectionMode = 0;
    gNetRange = NetRange{};
    gdicNetList.RemoveAll();
    gdicScanList.RemoveAll();
    gdicCmdLine.RemoveAll();
    gsNetDescription.clear();
    gsMotSysFile.clear();
    glBoardsRUNA = glBoardsDOMA = glBoardsKRO = glBoardsVAKT = glBoardsUnknow = 0;
}
