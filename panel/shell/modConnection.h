#pragma once
// The connection step of "Initialize": the port stored in settings.ini is
// offered, the connection dialog asked until the chosen port opens or the
// operator cancels, and a cancel puts the earlier port back.
#include <QString>

#include <optional>
#include <vector>

class MessageBar;
class PanelContext;

class ConnectionView {
public:
    virtual ~ConnectionView() = default;
    struct Choice {
        int port = 1;
        int mode = 0;  // 0 RS232, 1 RS485
        QString firstAddress;
        bool quickScan = false;  // RS485 only
    };
    // The connection dialog, offering `offered`; nullopt when cancelled.
    virtual std::optional<Choice> askConnection(const Choice& offered) = 0;
    virtual void showConnection(const QString& text) = 0;
};

class ConnectionSetup {
public:
    explicit ConnectionSetup(PanelContext& ctx) : ctx_(ctx) {}
    ConnectionSetup(const ConnectionSetup&) = delete;
    ConnectionSetup& operator=(const ConnectionSetup&) = delete;
    ~ConnectionSetup();
    // Runs the dialog loop; true when the operator cancelled it.
    bool SetConnectionSettings(ConnectionView& view);
    // "COM1 (Open), RS232, A": port, state, mode and first address once chosen.
    QString ConnectionText() const;

private:
    PanelContext& ctx_;
    // Run-long: the stored port is read once, and what the run did before.
    bool bSettingsRead_ = false;
    bool bPortWasOpen_ = false;
    bool bPortChosen_ = false;
};

// The notice for a port that fails to open or close.
void ReportPortError(MessageBar& bar);

// The notice for a port whose device went away while open (adapter unplugged).
void ReportPortLost(MessageBar& bar, const QString& device);

// Port numbers mapped to devices: the library's port mapping file, shared
// with kinvora-cli and Python (a /dev/serial/by-id path where there is one).
// $KINVORA_COM<n> wins.
inline constexpr int kPortCount = 16;
// Moves a mapping an older panel kept in settings.ini (section Serial, keys
// COM1 to COM16) into the mapping file, once; the file's own mapping wins.
void LoadPortMapping();
// Maps `port` to `device` (empty: removes the mapping) in the mapping file.
// The reason when it could not be stored (the file not writable), else nothing.
std::optional<QString> MapPortToDevice(int port, const QString& device);

// A serial device found on this machine, as the connection dialog offers it.
struct FoundDevice {
    QString label;  // "/dev/ttyUSB0 (FTDI FT232R USB UART)"
    QString path;   // what a mapping stores: the by-id path when there is one
};
std::vector<FoundDevice> FoundDevices();
// What "COM n" reaches: the device with its description, or "not present".
// `pending` is a mapping chosen but not stored yet (empty: to be removed).
QString PortReach(int port, const std::optional<QString>& pending = std::nullopt);
// Whether port `port` is mapped (in the file or, when given, pending).
bool PortMapped(int port, const std::optional<QString>& pending = std::nullopt);
