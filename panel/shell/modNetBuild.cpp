/*
 * Finds which boards sit on the net and what they are. IdentifyBoard tells the types apart by raw
 * command exchanges through the library; IdentifyNetRS232 resets a daisy chain and probes each
 * address from the first to the last one the reset reports; ScanNetRS485 resets and scans the net,
 * then probes each address marked PRESENT while reporting progress. Both fill ctx.dicNetList,
 * which CreateBoardModels turns into models in the global Boards. Between addresses they pause,
 * deliver pending events so a Cancel click can set bStopInit, and stop once it is set.
 */
#include "shell/modNetBuild.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <any>

#include "models/Boards.h"
#include "core/PanelContext.h"
#include "kinvora/Kinvora.h"
#include "shell/QtEventPump.h"

namespace {

// Not owned; null means that nothing is reported.
NetBuildProgress* gProgress = nullptr;

// One raw exchange with the separator on, the answer awaited, 3 s time-out.
// A refused argument counts as a failed exchange.
bool exchange(kinvora::Kinvora& lib, const QString& address, const char* command, const char* params, std::string& answer) {
    try {
        // Success is a return code of 0 from the library.
        return lib.SendCMDEx(address.toStdString(), command, params, answer, true, true, 3.0f) == 0;
    } catch (const kinvora::Error&) {
        return false;
    }
}

// Splits at single blanks, as the boards separate their fields.
QStringList fields(const std::string& answer) {
    // Consecutive blanks give empty fields, and those count in the indexes below.
    return QString::fromStdString(answer).split(QLatin1Char(' '));
}

bool isModel(kinvora::Kinvora& lib, const QString& address, const QString& model) {
    std::string answer;
    if (!exchange(lib, address, "M", "", answer)) return false;
    const QStringList f = fields(answer);
    // The first field is ignored; the second must start with the four letters of the model, as
    // "RUNA" in a second field "RUNA12".
    return f.size() >= 2 && f[1].left(4) == model;
}

// The KRO and VAKT tests: set slew speed 19, read it back, then leave it at
// 18. A KRO reports the 19 it was given. True when the board answered the
// query with a third field; `third` holds that field.
bool stepperSlewProbe(kinvora::Kinvora& lib, const QString& address, QString& third) {
    std::string answer;
    // The result of the set is not checked; only the read-back decides.
    exchange(lib, address, "V", "19", answer);
    if (!exchange(lib, address, "X", "", answer)) return false;
    const QStringList f = fields(answer);
    if (f.size() < 3) return false;
    third = f[2];
    // Speed 18 is restored only when the read-back gave three fields.
    exchange(lib, address, "V", "18", answer);
    return true;
}

void pause(kinvora::Kinvora& lib, float ms) { lib.WaitEx(ms); }

void deliverEvents() { DeliverPendingEvents(); }

}  // namespace

bool IsRUNA(kinvora::Kinvora& lib, const QString& address) { return isModel(lib, address, QStringLiteral("RUNA")); }
bool IsDOMA(kinvora::Kinvora& lib, const QString& address) { return isModel(lib, address, QStringLiteral("DOMA")); }

bool IsKRO(kinvora::Kinvora& lib, const QString& address) {
    QString third;
    // IsKRO and IsVAKT each run a full probe, so a board that is not a KRO gets probed twice by
    // IdentifyBoard.
    return stepperSlewProbe(lib, address, third) && third == QLatin1String("19");
}

bool IsVAKT(kinvora::Kinvora& lib, const QString& address) {
    QString third;
    return stepperSlewProbe(lib, address, third) && third != QLatin1String("19");
}

QString IdentifyBoard(kinvora::Kinvora& lib, const QString& address) {
    if (IsRUNA(lib, address)) return QStringLiteral("RUNA");
    if (IsDOMA(lib, address)) return QStringLiteral("DOMA");
    if (IsKRO(lib, address)) return QStringLiteral("KRO");
    if (IsVAKT(lib, address)) return QStringLiteral("VAKT");
    return {};
}

void SetNetBuildProgress(NetBuildProgress* progress) { gProgress = progress; }

bool IdentifyNetRS232(PanelContext& ctx, const QString& firstAddress) {
    std::string last;
    const kinvora::Result reset = ctx.LibObject().RS232_ResetBoards(last, firstAddress.toStdString());
    // A missing result or a nonzero code returns false and leaves the dictionary untouched.
    if (!reset || *reset != 0) return false;
    ctx.dicNetList.RemoveAll();
    ctx.netRange.FirstAddress = firstAddress;
    ctx.netRange.LastAddress = QString::fromStdString(last);
    // Addresses are single characters, walked from the first one's code up to, not including, the
    // last one's. For example, first "A" (65) and last "D" (68) give A, B and C, and AddressCount
    // is 3; an empty last gives no address.
    const int first = firstAddress.isEmpty() ? 0 : firstAddress.at(0).unicode();
    const int end = ctx.netRange.LastAddress.isEmpty() ? first : ctx.netRange.LastAddress.at(0).unicode();
    ctx.netRange.AddressCount = static_cast<int16_t>(end - first);
    for (int code = first; code < end; ++code) {
        const QString address(QChar(static_cast<char16_t>(code)));
        QString type = IdentifyBoard(ctx.LibObject(), address);
        // In the chain an unidentified board stays listed, unlike in the RS485 scan, which drops
        // it.
        if (type.isEmpty()) type = QStringLiteral("(unknow)");
        ctx.dicNetList.Add(address.toStdString(), type.toStdString());
        pause(ctx.LibWaitObject(), 100);
        deliverEvents();
        if (ctx.bStopInit) return false;
    }
    return true;
}

bool ScanNetRS485(PanelContext& ctx, bool* portLost) {
    if (portLost) *portLost = false;
    kinvora::Kinvora& lib = ctx.LibObject();
    constexpr float kUsualProbeTimeout = 0.2f;
    const float shortest = lib.RS485_ShortestProbeTimeout();  // above 0.2 s only at the slowest rates
    // A quick scan uses the shortest time-out; a normal scan uses at least 0.2 s.
    lib.setRS485_ProbeTimeout(ctx.bQuickScan ? shortest : std::max(kUsualProbeTimeout, shortest));
    lib.HookProgressBarForRS485(std::any());
    lib.RS485_ResetBoardsEx();
    float scanTime = 0;
    const kinvora::Result scanned = lib.RS485_ScanNetEx(ctx.dicScanList, &scanTime);
    if (ctx.bStopInit) return false;
    if (scanned == -1) {
        // Addresses after the loss were never asked: the list is no net.
        if (portLost) *portLost = true;
        return false;
    }

    // The dictionary is cleared only after a scan that neither was cancelled nor lost the port; on
    // those it keeps its previous entries.
    ctx.dicNetList.RemoveAll();
    if (gProgress) gProgress->buildingNetList();
    const std::size_t count = ctx.dicScanList.Count();
    for (std::size_t i = 0; i < count; ++i) {
        const bool present = ctx.dicScanList.ValueAt(i) == "PRESENT";
        if (present) {
            const QString address = QString::fromStdString(ctx.dicScanList.KeyAt(i));
            const QString type = IdentifyBoard(ctx.LibObject(), address);
            if (!type.isEmpty()) ctx.dicNetList.Add(address.toStdString(), type.toStdString());
        }
        // A quick scan does not pause for an address nobody answered.
        if (present || !ctx.bQuickScan) pause(ctx.LibWaitObject(), 100);
        deliverEvents();
        // The value is taken before this address is done, so for 32 addresses the last report is
        // 96.875; an empty scan list runs no iteration and divides by nothing.
        if (gProgress) gProgress->setProgressValue(100.0f * static_cast<float>(i) / static_cast<float>(count));
        if (ctx.bStopInit) return false;
    }
    return true;
}

// An empty type counts as "(unknow)"; a type the factory returns no model for is skipped and gets
// no entry in Boards; an unknown board is added without InitBoard.
void CreateBoardModels(PanelContext& ctx) {
    for (std::size_t i = 0; i < ctx.dicNetList.Count(); ++i) {
        if (ctx.bStopInit) break;
        QString type = QString::fromStdString(ctx.dicNetList.ValueAt(i));
        if (type.isEmpty()) type = QStringLiteral("(unknow)");
        std::unique_ptr<BoardModel> model = CreateBoardModel(type, ctx);
        if (!model) continue;
        const QString address = QString::fromStdString(ctx.dicNetList.KeyAt(i));
        model->setBoardAddress(address);
        try {
            if (type != QLatin1String("(unknow)")) model->InitBoard();
        } catch (const kinvora::Error& e) {
            // The board is still listed; its page shows the model's values.
            ctx.msgBar.Notice(QString::fromStdString(e.description()));
        }
        Boards.Add(address, std::move(model));
    }
}

void ClearBoards() { Boards.RemoveAll(); }
