#pragma once
// The process's one serial port: number, settings, open state and the
// line-free flag that serialises transactions.
#include <cstdint>
#include <string>

#include "ReplyPace.h"
#include "SerialPort.h"

namespace kinvora::link {

class PortHost {
public:
    PortHost();   // line free, then InitPort(1)
    ~PortHost();  // closes the port

    int16_t COMPort() const { return portNumber_; }
    void setCOMPort(int16_t port);
    const std::string& COMSettings() const { return settings_; }
    void setCOMSettings(const std::string& settings);
    bool COMPortOpen() const { return port_.isOpen(); }
    void setCOMPortOpen(bool open);

    bool lineFree = true;
    SerialPort& port() { return port_; }

    // After a wait that gave up (a time-out, an overlong reply) a late reply
    // may still be on its way: the next frame waits until the line has been
    // quiet this long. Zero when the line is known to be clean.
    double settleSeconds = 0;
    // How long recent replies took, for the next wait for the same frame's.
    ReplyPace replyPace;
    // Quiet time after a wait of `timeoutSeconds` gave up: a tenth of that
    // wait (at most 0.5 s), at least 16 byte times at the port's rate, and at
    // least 10 ms.
    double settleAfter(double timeoutSeconds) const;
    // The rate of the settings in force, baud (kept when they are set: a
    // transaction asks for it each time).
    int baud() const { return baud_; }
    // One byte on the line at that rate, counted at 10 bits (start, 8 data, stop).
    double byteSeconds() const { return 10.0 / baud(); }

    // The device behind a port number: $KINVORA_COM<n>, else the mapping set by
    // SetPortDevice, else /dev/ttyS<n-1>.
    static std::string devicePath(int16_t port);

private:
    void initPort(int16_t port);

    int16_t portNumber_ = 1;
    std::string settings_ = "9600,n,8,1";
    int baud_ = 9600;
    SerialPort port_;
};

// The host, created on first use after start or after destroyHost().
PortHost& host();
void destroyHost();

}  // namespace kinvora::link
