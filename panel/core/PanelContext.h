#pragma once
// What the whole panel shares for one run: the two library objects and their
// command sets, the pending-action word, the run-wide flags, the board
// selection, the net, the message bar, the board hooks of the main loop, the
// board pages as the models see them and the open plot. The program builds
// one and hands it (or the part needed) to everything it builds.
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "core/MessageBar.h"
#include "kinvora/NetList.h"

namespace kinvora {
class Kinvora;
class CStepper;
class CIOController;
}  // namespace kinvora

class KROView;
class VAKTView;
class RUNAView;
class DOMAView;
class PlotFeed;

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

// How many boards of each type the net list holds (written to the motion-system file).
struct BoardCounts {
    int32_t lBoardsRUNA = 0, lBoardsDOMA = 0, lBoardsKRO = 0, lBoardsVAKT = 0, lBoardsUnknow = 0;
};

// What the main loop calls on the board pages; each page fills in its own.
// An empty entry does nothing.
struct BoardHooks {
    std::function<void()> SwitchSelectedBoard;
    std::function<void(int16_t)> ExecKROAction, ExecVAKTAction, ExecRUNAAction, ExecDOMAAction;
    std::function<void()> PollKRO, PollVAKT, PollRUNA, PollDOMA;
};

// The board pages as the models see them. Each page binds its view once it
// is built; until then (and in a panel without pages) the models fill and
// read no controls.
struct PageViews {
    KROView* KRO = nullptr;
    VAKTView* VAKT = nullptr;
    RUNAView* RUNA = nullptr;
    DOMAView* DOMA = nullptr;
};

class PanelContext {
public:
    PanelContext();
    ~PanelContext();
    PanelContext(const PanelContext&) = delete;
    PanelContext& operator=(const PanelContext&) = delete;

    // The front object, created on first use with its two command objects.
    // Both front objects live as long as the context: destroying one closes
    // the shared port.
    kinvora::Kinvora& LibObject();
    // The second front object, used only for pauses; created on first use.
    kinvora::Kinvora& LibWaitObject();
    // The front object when made already; nullptr otherwise.
    kinvora::Kinvora* LibObjectIfMade() const { return lib_.get(); }
    // The command objects; error 91 ("Object variable or With block variable
    // not set") before the panel has taken them.
    kinvora::CStepper& stepper();
    kinvora::CIOController& ioController();
    std::shared_ptr<kinvora::CStepper> Stepper;
    std::shared_ptr<kinvora::CIOController> IOController;

    int16_t PendingAction = 0;
    bool bExitRequest = false;
    bool bNetReady = false;
    bool bBoardChange = false;
    bool bBoardReady = false;
    bool bStopInit = false;
    bool bMovPress = false;  // a PageUp or PageDown key is held
    BoardSel SelectedBoard;
    BoardSel RequestedBoard;
    BoardSel PreviousBoard;
    int16_t iConnectionMode = 0;  // 0 RS232 daisy chain, 1 RS485 multidrop
    // The RS485 scan probes with the shortest time-out the baud rate allows
    // and Initialize skips its pauses for addresses that did not answer.
    bool bQuickScan = false;
    NetRange netRange;
    kinvora::NetList dicNetList;   // address -> type word
    kinvora::NetList dicScanList;  // address -> "PRESENT" or empty
    kinvora::NetList dicCmdLine;   // switch letter -> value
    QString sNetDescription;
    QString sMotSysFile;  // the current motion-system file; empty when none
    BoardCounts boardCounts;

    MessageBar msgBar;
    BoardHooks boardHooks;
    PageViews views;
    PlotFeed* activePlot = nullptr;  // the feed of the open plot window, if any

    // Back to the state of a fresh start; the library objects stay.
    void ResetRunState();

private:
    std::unique_ptr<kinvora::Kinvora> lib_;
    std::unique_ptr<kinvora::Kinvora> libWait_;
};
