#pragma once
// The process's one serial port: number, settings, open state and the
// line-free flag that serialises transactions.
#include <cstdint>
#include <string>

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
    // Quiet time after a wait of `timeoutSeconds` gave up: a tenth of that
    // wait (at most 0.5 s), at least 16 byte times at the port's rate, and at
    // least 10 ms.
    double settleAfter(double timeoutSeconds) const;

    // The device behind a port number: $KINVORA_COM<n>, else the mapping set by
    // SetPortDevice, else /dev/ttyS<n-1>.
    static std::string devicePath(int16_t port);

private:
    void initPort(int16_t port);

    int16_t portNumber_ = 1;
    std::string settings_ = "9600,n,8,1";
    SerialPort port_;
};

// The host, created on first use after start or after destroyHost().
PortHost& host();
void destroyHost();

}  // namespace kinvora::link
