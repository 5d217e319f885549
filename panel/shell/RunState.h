#pragma once
// State that lives for the whole run of the panel: the library objects, the
// pending-action word, the run-wide flags, the board selection and the net.
#include <QString>

#include <cstdint>
#include <memory>

#include "kinvora/CIOController.h"
#include "kinvora/CStepper.h"
#include "kinvora/Kinvora.h"
#include "kinvora/NetList.h"

// A board on screen or requested: board mode (0 none or unknown type, 1 KRO,
// 2 VAKT, 3 RUNA, 4 DOMA) and one-character address.
struct BoardSel {
    int32_t Mode = 0;
    QString Address;
};

struct NetRange {
    QString FirstAddress;   // empty until a connection dialog was confirmed
    QString LastAddress;    // the first address after the net
    int16_t AddressCount = 0;
};

// Pending-action codes of the shell; board actions use 1 to 199.
inline constexpr int16_t kActionInitialize = -3;
inline constexpr int16_t kActionMiniTerminalSend = -2;
inline constexpr int16_t kActionStopAll = -1;

// Both front objects are kept until the process ends and never destroyed:
// destroying one closes the shared port, and at exit the library's own state
// may already be gone.
extern kinvora::Kinvora* gLib;
extern kinvora::Kinvora* gLibWait;
extern std::shared_ptr<kinvora::CStepper> gStepper;
extern std::shared_ptr<kinvora::CIOController> gIOController;

// Creates gLib on first use and takes its two command objects.
kinvora::Kinvora& LibObject();
// The second front object, used only for pauses; created on first use.
kinvora::Kinvora& LibWaitObject();

extern int16_t PendingAction;
extern bool gbExitRequest;
extern bool gbNetReady;
extern bool gbBoardChange;
extern bool gbBoardReady;
extern bool gbStopInit;
extern BoardSel SelectedBoard;
extern BoardSel RequestedBoard;
extern BoardSel PreviousBoard;
extern int16_t giConnectionMode;  // 0 RS232 daisy chain, 1 RS485 multidrop
extern NetRange gNetRange;
extern kinvora::NetList gdicNetList;   // address -> type word
extern kinvora::NetList gdicScanList;  // address -> "PRESENT" or empty
extern kinvora::NetList gdicCmdLine;   // switch letter -> value
extern QString gsNetDescription;
extern QString gsMotSysFile;
extern int32_t glBoardsRUNA, glBoardsDOMA, glBoardsKRO, glBoardsVAKT, glBoardsUnknow;

// Back to the state of a fresh start (tests run several starts in one process).
void ResetRunState();
