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
