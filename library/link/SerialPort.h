#pragma once
// A raw serial device on POSIX termios: exclusive open, non-blocking reads
// served from a buffer, and detection of a vanished device.
#include <cstdint>
#include <memory>
#include <string>

#include "RawLine.h"

namespace kinvora::link {

struct PortSettings {
    int baud = 9600;
    char parity = 'n';  // n, e, o, m, s
    int dataBits = 8;
    int stopBits = 1;
};

// Parses "9600,n,8,1"; throws Error(kInvalidSettings) on a bad text.
PortSettings parsePortSettings(const std::string& text);

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Throws Error with a serial service number on failure.
    void open(const std::string& device, const PortSettings& settings);
    void close();
    bool isOpen() const { return line_ ? line_->isOpen() : fd_ >= 0; }
    int fd() const { return line_ ? line_->fd() : fd_; }
    // Serves the port from `line` (a remote port, a test's stand-in) until closed.
    void attach(std::unique_ptr<RawLine> line) { close(); line_ = std::move(line); }
    // Set when the port is a line shared through kinvora-gateway.
    GatewayLine* gateway() const { return line_ ? line_->gateway() : nullptr; }

    void clearInput();
    // Queues the whole text; a vanished device closes the port instead of raising.
    void write(const std::string& text);
    // The next received byte, or -1 when nothing is waiting. Never blocks.
    int readByte();
    // Appends what has arrived, up to and with the first `stop`, at most
    // `max` bytes, asking the device once at most: one wake-up, one read.
    // Returns how many bytes were appended. Never blocks.
    std::size_t readUpTo(std::string& out, char stop, std::size_t max);

private:
    void fill();
    void vanish();

    int fd_ = -1;
    std::string device_;  // as opened, for the port-lost notice
    // False once this port is gone: the open of a remote port lets the
    // client's other threads run, and one of them may end the port meanwhile.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<RawLine> line_;  // set: the port is not a local device
    std::string buffer_;
    std::size_t head_ = 0;
};

}  // namespace kinvora::link
