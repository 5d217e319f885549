#include "shell/modConnection.h"

#include "config/IniFile.h"
#include "shell/RunState.h"
#include "shell/Settings.h"
#include "shell/modMsgBar.h"

void ReportPortError() {
    SetMsgBar(QStringLiteral("Error opening communication port."),
              QStringLiteral("Please, close all applications and retry."), true, true, TimeOfDaySeconds(), 5000);
}

namespace {

// A port call that fails is reported and the sequence goes on.
template <class Call>
void guarded(Call&& call) {
    try {
        call();
    } catch (const kinvora::Error&) {
        ReportPortError();
    }
}

int storedPort() {
    bool ok = false;
    const int port = ReadIniValue(SettingsFile(), QStringLiteral("Serial"), QStringLiteral("COMPort"),
                                  QStringLiteral("1")).trimmed().toInt(&ok);
    return ok && port >= 1 && port <= 16 ? port : 1;
}

// What confirming the dialog sets: the port (closed first), the mode and the first address.
void takeChoice(const ConnectionView::Choice& c) {
    kinvora::Kinvora& lib = LibObject();
    guarded([&] {
        if (lib.COMPortOpen()) lib.setCOMPortOpen(false);
        lib.setCOMPort(static_cast<int16_t>(c.port));
    });
    giConnectionMode = static_cast<int16_t>(c.mode);
    gNetRange.FirstAddress = c.firstAddress;
}

}  // namespace

QString ConnectionSetup::ConnectionText() {
    kinvora::Kinvora& lib = LibObject();
    QString text = QStringLiteral("COM") + QString::number(lib.COMPort()) + QStringLiteral(" (") +
                   (lib.COMPortOpen() ? QStringLiteral("Open") : QStringLiteral("Close")) + QStringLiteral("), ") +
                   (giConnectionMode == 0 ? QStringLiteral("RS232") : QStringLiteral("RS485"));
    if (!gNetRange.FirstAddress.isEmpty()) text += QStringLiteral(", ") + gNetRange.FirstAddress;
    return text;
}

bool ConnectionSetup::SetConnectionSettings(ConnectionView& view) {
    kinvora::Kinvora& lib = LibObject();
    guarded([&] {
        if (lib.COMPortOpen()) {
            lib.setCOMPortOpen(false);
            bPortWasOpen_ = true;
        }
    });
    if (!bSettingsRead_) {
        bSettingsRead_ = true;
        guarded([&] { lib.setCOMPort(static_cast<int16_t>(storedPort())); });
    }
    const int16_t portBefore = lib.COMPort();

    bool cancelled = false;
    while (true) {
        const auto choice = view.askConnection({lib.COMPort(), giConnectionMode, gNetRange.FirstAddress});
        if (choice) {
            takeChoice(*choice);
            bPortChosen_ = true;
            guarded([&] { lib.setCOMPortOpen(true); });
            if (lib.COMPortOpen()) break;
            continue;  // the dialog comes back with the choice that failed
        }
        cancelled = true;
        if (bPortChosen_) {
            guarded([&] { lib.setCOMPort(portBefore); });
            if (bPortWasOpen_) guarded([&] { lib.setCOMPortOpen(true); });
        }
        break;
    }
    view.showConnection(ConnectionText());
    WriteIniValue(SettingsFile(), QStringLiteral("Serial"), QStringLiteral("COMPort"), QString::number(lib.COMPort()));
    return cancelled;
}
