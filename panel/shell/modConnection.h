#pragma once
// The connection step of "Initialize": the port stored in settings.ini is
// offered, the connection dialog asked until the chosen port opens or the
// operator cancels, and a cancel puts the earlier port back.
#include <QString>

#include <optional>

class ConnectionView {
public:
    virtual ~ConnectionView() = default;
    struct Choice {
        int port = 1;
        int mode = 0;  // 0 RS232, 1 RS485
        QString firstAddress;
    };
    // The connection dialog, offering `offered`; nullopt when cancelled.
    virtual std::optional<Choice> askConnection(const Choice& offered) = 0;
    virtual void showConnection(const QString& text) = 0;
};

class ConnectionSetup {
public:
    // Runs the dialog loop; true when the operator cancelled it.
    bool SetConnectionSettings(ConnectionView& view);
    // "COM1 (Open), RS232, A": port, state, mode and first address once chosen.
    static QString ConnectionText();

private:
    // Run-long: the stored port is read once, and what the run did before.
    bool bSettingsRead_ = false;
    bool bPortWasOpen_ = false;
    bool bPortChosen_ = false;
};

// The notice for a port that fails to open or close.
void ReportPortError();
