#pragma once
// Finding the boards of the net: the identification of one board by raw
// exchanges, the RS232 chain walk, the RS485 scan and the board models.
#include <QString>

class PanelContext;
namespace kinvora {
class Kinvora;
}

// Each test talks through `lib` to the board at `address`; any failed exchange makes it false.
bool IsRUNA(kinvora::Kinvora& lib, const QString& address);
bool IsDOMA(kinvora::Kinvora& lib, const QString& address);
bool IsKRO(kinvora::Kinvora& lib, const QString& address);
bool IsVAKT(kinvora::Kinvora& lib, const QString& address);
// The first true test's type word, tried in the order RUNA, DOMA, KRO, VAKT;
// empty when none is true.
QString IdentifyBoard(kinvora::Kinvora& lib, const QString& address);

// Reset the chain handing out addresses from `firstAddress`, then identify
// every address up to the one returned. False on a failed reset or a cancel.
bool IdentifyNetRS232(PanelContext& ctx, const QString& firstAddress);
// Reset and scan the net, then identify every board present. False on a
// cancel or a lost port; `portLost`, when given, tells a scan that ended
// because the port went away.
bool ScanNetRS485(PanelContext& ctx, bool* portLost = nullptr);

// One model per entry of the net dictionary; stops early once cancelled.
void CreateBoardModels(PanelContext& ctx);
void ClearBoards();

// What the progress window shows while the net is built; the initialization
// plugs in its own window (none by default).
struct NetBuildProgress {
    virtual ~NetBuildProgress() = default;
    virtual void buildingNetList() = 0;       // message and bar reset after the scan
    virtual void setProgressValue(float) = 0;  // 0..100
};
void SetNetBuildProgress(NetBuildProgress* progress);
