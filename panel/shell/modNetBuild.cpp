#include "shell/modNetBuild.h"

#include <QCoreApplication>
#include <QStringList>

#include <any>

#include "models/Boards.h"
#include "shell/RunState.h"
#include "shell/QtEventPump.h"
#include "shell/modMsgBar.h"

namespace {

NetBuildProgress* gProgress = nullptr;

// One raw exchange with the separator on, the answer awaited, 3 s time-out.
// A refused argument counts as a failed exchange.
bool exchange(const QString& address, const char* command, const char* params, std::string& answer) {
    try {
        return LibObject().SendCMDEx(address.toStdString(), command, params, answer, true, true, 3.0f) == 0;
    } catch (const kinvora::Error&) {
        return false;
    }
}

// Splits at single blanks, as the boards separate their fields.
QStringList fields(const std::string& answer) {
    return QString::fromStdString(answer).split(QLatin1Char(' '));
}

bool isModel(const QString& address, const QString& model) {
    std::string answer;
    if (!exchange(address, "M", "", answer)) return false;
    const QStringList f = fields(answer);
    return f.size() >= 2 && f[1].left(4) == model;
}

// The KRO and VAKT tests: set slew speed 19, read it back, then leave it at
// 18. A KRO reports the 19 it was given. True when the board answered the
// query with a third field; `third` holds that field.
bool stepperSlewProbe(const QString& address, QString& third) {
    std::string answer;
    exchange(address, "V", "19", answer);
    if (!exchange(address, "X", "", answer)) return false;
    const QStringList f = fields(answer);
    if (f.size() < 3) return false;
    third = f[2];
    exchange(address, "V", "18", answer);
    return true;
}

void pause(kinvora::Kinvora& lib, float ms) { lib.WaitEx(ms); }

void deliverEvents() { QtEventPump().deliverPending(); }

}  // namespace

QString BoardCategory(const QString& typeWord) {
    if (typeWord == QLatin1String("KRO") || typeWord == QLatin1String("VAKT")) return QStringLiteral("Stepper");
    if (typeWord == QLatin1String("RUNA") || typeWord == QLatin1String("DOMA"))
        return QStringLiteral("I/O Controller");
    return QStringLiteral("(unknow)");
}

bool IsRUNA(const QString& address) { return isModel(address, QStringLiteral("RUNA")); }
bool IsDOMA(const QString& address) { return isModel(address, QStringLiteral("DOMA")); }

bool IsKRO(const QString& address) {
    QString third;
    return stepperSlewProbe(address, third) && third == QLatin1String("19");
}

bool IsVAKT(const QString& address) {
    QString third;
    return stepperSlewProbe(address, third) && third != QLatin1String("19");
}

QString IdentifyBoard(const QString& address) {
    if (IsRUNA(address)) return QStringLiteral("RUNA");
    if (IsDOMA(address)) return QStringLiteral("DOMA");
    if (IsKRO(address)) return QStringLiteral("KRO");
    if (IsVAKT(address)) return QStringLiteral("VAKT");
    return {};
}

void SetNetBuildProgress(NetBuildProgress* progress) { gProgress = progress; }

bool IdentifyNetRS232(const QString& firstAddress) {
    std::string last;
    const kinvora::Result reset = LibObject().RS232_ResetBoards(last, firstAddress.toStdString());
    if (!reset || *reset != 0) return false;
    gdicNetList.RemoveAll();
    gNetRange.FirstAddress = firstAddress;
    gNetRange.LastAddress = QString::fromStdString(last);
    const int first = firstAddress.isEmpty() ? 0 : firstAddress.at(0).unicode();
    const int end = gNetRange.LastAddress.isEmpty() ? first : gNetRange.LastAddress.at(0).unicode();
    gNetRange.AddressCount = static_cast<int16_t>(end - first);
    for (int code = first; code < end; ++code) {
        const QString address(QChar(static_cast<char16_t>(code)));
        QString type = IdentifyBoard(address);
        if (type.isEmpty()) type = QStringLiteral("(unknow)");
        gdicNetList.Add(address.toStdString(), type.toStdString());
        pause(LibWaitObject(), 100);
        deliverEvents();
        if (gbStopInit) return false;
    }
    return true;
}

bool ScanNetRS485(bool* portLost) {
    if (portLost) *portLost = false;
    kinvora::Kinvora& lib = LibObject();
    lib.HookProgressBarForRS485(std::any());
    lib.RS485_ResetBoardsEx();
    float scanTime = 0;
    const kinvora::Result scanned = lib.RS485_ScanNetEx(gdicScanList, &scanTime);
    if (gbStopInit) return false;
    if (scanned == -1) {
        // Addresses after the loss were never asked: the list is no net.
        if (portLost) *portLost = true;
        return false;
    }

    gdicNetList.RemoveAll();
    if (gProgress) gProgress->buildingNetList();
    const std::size_t count = gdicScanList.Count();
    for (std::size_t i = 0; i < count; ++i) {
        if (gdicScanList.ValueAt(i) == "PRESENT") {
            const QString address = QString::fromStdString(gdicScanList.KeyAt(i));
            const QString type = IdentifyBoard(address);
            if (!type.isEmpty()) gdicNetList.Add(address.toStdString(), type.toStdString());
        }
        pause(LibWaitObject(), 100);
        deliverEvents();
        if (gProgress) gProgress->setProgressValue(100.0f * static_cast<float>(i) / static_cast<float>(count));
        if (gbStopInit) return false;
    }
    return true;
}

void CreateBoardModels() {
    for (std::size_t i = 0; i < gdicNetList.Count(); ++i) {
        if (gbStopInit) break;
        QString type = QString::fromStdString(gdicNetList.ValueAt(i));
        if (type.isEmpty()) type = QStringLiteral("(unknow)");
        std::unique_ptr<BoardModel> model = CreateBoardModel(type);
        if (!model) continue;
        const QString address = QString::fromStdString(gdicNetList.KeyAt(i));
        model->setBoardAddress(address);
        try {
            if (type != QLatin1String("(unknow)")) model->InitBoard();
        } catch (const kinvora::Error& e) {
            // The board is still listed; its page shows the model's values.
            SetMsgBar(QString::fromStdString(e.description()), QString(), true, true, TimeOfDaySeconds(), 5000);
        }
        Boards.Add(address, std::move(model));
    }
}

void ClearBoards() { Boards.RemoveAll(); }
