/*
 * Ties the panel to the serial library: the port number and quick-scan flag live in settings.ini,
 * port-to-device mappings in the library's mapping file. SetConnectionSettings closes an open
 * port, reads the stored settings once per ConnectionSetup, installs a port-lost handler, then
 * asks the dialog until a chosen port opens or the operator cancels, puts the earlier port back on
 * cancel and writes port and flag back in either case. Opening, closing and renumbering the port
 * go through guarded, which shows the port-error notice and lets the sequence go on. The mapping
 * helpers list found devices, say what a port reaches and store or remove mappings.
 */
#include "shell/modConnection.h"

#include <QFileInfo>

#include "kinvora/Error.h"
#include "kinvora/Kinvora.h"
#include "kinvora/SerialDevices.h"
#include "config/IniFile.h"
#include "core/PanelContext.h"
#include "shell/Settings.h"

void ReportPortError(MessageBar& bar) {
    bar.Notice(QStringLiteral("Error opening communication port."),
               QStringLiteral("Please, close all applications and retry."));
}

void ReportPortLost(MessageBar& bar, const QString& device) {
    bar.Show(QStringLiteral("Communication port lost: ") + device + QStringLiteral("."),
             QStringLiteral("Plug the adapter in again, then press Initialize."));
}

namespace {

// The settings key for a port: port 3 gives "COM3".
QString portKey(int port) { return QStringLiteral("COM") + QString::number(port); }

// A port call that fails is reported and the sequence goes on.
template <class Call>
void guarded(MessageBar& bar, Call&& call) {
    // Only kinvora::Error is caught; any other exception goes on to the caller.
    try {
        call();
    } catch (const kinvora::Error&) {
        ReportPortError(bar);
    }
}

int storedPort() {
    bool ok = false;
    const int port = ReadIniValue(SettingsFile(), QStringLiteral("Serial"), QStringLiteral("COMPort"),
                                  QStringLiteral("1")).trimmed().toInt(&ok);
    // Anything that is not a number from 1 to 16 falls back to port 1: "0", "17" and "x" all give
    // 1.
    return ok && port >= 1 && port <= 16 ? port : 1;
}

bool storedQuickScan() {
    // Only the exact text "1", after trimming, turns quick scan on; "true" or "yes" read as off.
    return ReadIniValue(SettingsFile(), QStringLiteral("Serial"), QStringLiteral("QuickScan"), QStringLiteral("0"))
               .trimmed() == QLatin1String("1");
}

// What confirming the dialog sets: the port (closed first), the mode, the
// first address and the kind of scan.
void takeChoice(PanelContext& ctx, const ConnectionView::Choice& c) {
    kinvora::Kinvora& lib = ctx.LibObject();
    guarded(ctx.msgBar, [&] {
        // Closing and renumbering share one guarded call, so when closing throws the number is
        // left unchanged and the notice is shown.
        if (lib.COMPortOpen()) lib.setCOMPortOpen(false);
        lib.setCOMPort(static_cast<int16_t>(c.port));
    });
    // Mode, first address and quick scan are taken even when the port call above failed.
    ctx.iConnectionMode = static_cast<int16_t>(c.mode);
    ctx.netRange.FirstAddress = c.firstAddress;
    ctx.bQuickScan = c.quickScan;
}

}  // namespace

void LoadPortMapping() {
    for (int n = 1; n <= kPortCount; ++n) {
        const QString older =
            ReadIniValue(SettingsFile(), QStringLiteral("Serial"), portKey(n), QString()).trimmed();
        // Missing or empty COM keys are skipped.
        if (older.isEmpty()) continue;
        bool moved = false;
        try {
            // A mapping already in the user file wins: the old settings value is then dropped
            // without being saved.
            if (kinvora::LookUpPort(n).source != kinvora::PortSource::UserFile)
                kinvora::SavePortMapping(n, older.toStdString());
            moved = true;
        } catch (const kinvora::Error&) {
            // Kept in settings.ini for the next try; the file is not writable now.
        }
        // Cleared only after the move succeeded or was not needed, so a failed save leaves the key
        // for the next call.
        if (moved) WriteIniValue(SettingsFile(), QStringLiteral("Serial"), portKey(n), QString());
    }
}

std::optional<QString> MapPortToDevice(int port, const QString& device) {
    // A port outside 1..16 gives a reason, such as "No port COM0." for 0, and nothing is stored.
    if (port < 1 || port > kPortCount) return QStringLiteral("No port COM%1.").arg(port);
    try {
        kinvora::SavePortMapping(port, device.trimmed().toStdString());
        return std::nullopt;
    } catch (const kinvora::Error& e) {
        return QString::fromStdString(e.description());
    }
}

std::vector<FoundDevice> FoundDevices() {
    std::vector<FoundDevice> out;
    for (const auto& d : kinvora::FindSerialDevices())
        out.push_back({QString::fromStdString(kinvora::DeviceLabel(d)),
                       QString::fromStdString(d.stablePath.empty() ? d.path : d.stablePath)});
    return out;
}

QString PortReach(int port, const std::optional<QString>& pending) {
    const QString var = QStringLiteral("KINVORA_COM") + QString::number(port);
    // Lookup order: the environment variable KINVORA_COM<n>, then a pending non-empty device, then
    // for a pending removal the node /dev/ttyS<n-1> (port 1 gives /dev/ttyS0), then the library's
    // device for the port.
    QString device = qEnvironmentVariable(var.toLatin1().constData());
    if (device.isEmpty() && pending && !pending->isEmpty()) device = *pending;
    if (device.isEmpty() && pending && pending->isEmpty()) device = QStringLiteral("/dev/ttyS%1").arg(port - 1);
    if (device.isEmpty()) device = QString::fromStdString(kinvora::PortDevice(port));
    // A remote address is returned as it is, without a file check.
    if (device.contains(QStringLiteral("://"))) return device;  // a remote port
    if (!QFileInfo::exists(device)) return QStringLiteral("not present");
    // A by-id link or a device node: name the node and the adapter behind it.
    const QString node = QFileInfo(device).canonicalFilePath();
    for (const auto& d : kinvora::FindSerialDevices())
        if (QString::fromStdString(d.path) == node || QString::fromStdString(d.stablePath) == device ||
            QString::fromStdString(d.path) == device)
            return QString::fromStdString(kinvora::DeviceLabel(d));
    // A present device the library does not list is named by its own path.
    return device;
}

bool PortMapped(int port, const std::optional<QString>& pending) {
    // A pending choice decides alone: an empty one means the mapping is about to be removed, so
    // the port counts as unmapped even if the file still holds it.
    if (pending) return !pending->isEmpty();
    return !kinvora::MappedPortDevice(port).empty();
}

// The handler holds this object and a view reference, so it is cleared when the setup goes away.
ConnectionSetup::~ConnectionSetup() { kinvora::SetPortLostHandler(nullptr); }

QString ConnectionSetup::ConnectionText() const {
    kinvora::Kinvora& lib = ctx_.LibObject();
    QString text = QStringLiteral("COM") + QString::number(lib.COMPort()) + QStringLiteral(" (") +
                   (lib.COMPortOpen() ? QStringLiteral("Open") : QStringLiteral("Close")) + QStringLiteral("), ") +
                   (ctx_.iConnectionMode == 0 ? QStringLiteral("RS232") : QStringLiteral("RS485"));
    if (!ctx_.netRange.FirstAddress.isEmpty()) text += QStringLiteral(", ") + ctx_.netRange.FirstAddress;
    return text;
}

bool ConnectionSetup::SetConnectionSettings(ConnectionView& view) {
    kinvora::Kinvora& lib = ctx_.LibObject();
    guarded(ctx_.msgBar, [&] {
        // bPortWasOpen_ is only ever set to true, so once a port has been open in this run, a
        // later cancel reopens the earlier port.
        if (lib.COMPortOpen()) {
            lib.setCOMPortOpen(false);
            bPortWasOpen_ = true;
        }
    });
    // The stored port, the quick-scan flag and the mapping move are read on the first call only.
    if (!bSettingsRead_) {
        bSettingsRead_ = true;
        LoadPortMapping();
        guarded(ctx_.msgBar, [&] { lib.setCOMPort(static_cast<int16_t>(storedPort())); });
        ctx_.bQuickScan = storedQuickScan();
    }
    // An adapter pulled out while the panel polls: said once, and the label
    // no longer claims the port is open.
    kinvora::SetPortLostHandler([this, &view](const std::string& device) {
        ReportPortLost(ctx_.msgBar, QString::fromStdString(device));
        view.showConnection(ConnectionText());
    });
    // Kept before the dialog so a cancel can go back to it after failed tries have changed the
    // number.
    const int16_t portBefore = lib.COMPort();

    bool cancelled = false;
    while (true) {
        const auto choice = view.askConnection(
            {lib.COMPort(), ctx_.iConnectionMode, ctx_.netRange.FirstAddress, ctx_.bQuickScan});
        if (choice) {
            takeChoice(ctx_, *choice);
            bPortChosen_ = true;
            guarded(ctx_.msgBar, [&] { lib.setCOMPortOpen(true); });
            // If the port still reads closed after the open was tried (the call threw), the dialog
            // is asked again, offering the values just taken.
            if (lib.COMPortOpen()) break;
            continue;  // the dialog comes back with the choice that failed
        }
        cancelled = true;
        // Restored only once a choice has been taken in this run; the earlier port is reopened
        // only if it had been open.
        if (bPortChosen_) {
            guarded(ctx_.msgBar, [&] { lib.setCOMPort(portBefore); });
            if (bPortWasOpen_) guarded(ctx_.msgBar, [&] { lib.setCOMPortOpen(true); });
        }
        break;
    }
    view.showConnection(ConnectionText());
    // Written after either outcome: a cancel stores the restored port, a success the new one.
    WriteIniValue(SettingsFile(), QStringLiteral("Serial"), QStringLiteral("COMPort"), QString::number(lib.COMPort()));
    WriteIniValue(SettingsFile(), QStringLiteral("Serial"), QStringLiteral("QuickScan"),
                  ctx_.bQuickScan ? QStringLiteral("1") : QStringLiteral("0"));
    // True only on cancel; a port that opened returns false.
    return cancelled;
}
