#pragma once
// A serial port served on the network: "tcp://HOST:PORT" is a raw byte
// stream (ser2net's raw accepter), "rfc2217://HOST:PORT" a telnet session
// that also carries the line settings (RFC 2217 COM-PORT-OPTION).
#include <cstdint>
#include <memory>
#include <string>

#include "RawLine.h"
#include "SerialPort.h"

namespace kinvora::link {

struct RemoteAddress {
    bool telnet = false;  // rfc2217://
    std::string host;
    std::string port;
};

// True when `device` names a remote port (it may still be malformed).
bool isRemoteDevice(const std::string& device);
// Splits a remote device name; throws Error(kInvalidPortNumber) on a bad one.
RemoteAddress parseRemoteDevice(const std::string& device);

// The RFC 2217 sub-negotiations that set `settings` on the far port.
std::string comPortSettingsRequest(const PortSettings& settings);

// Undoes telnet framing on received bytes: data comes out, commands are
// taken apart and answered through `reply`.
class TelnetDecoder {
public:
    // Appends the data bytes of `in` to `data`; negotiation answers go to `reply`.
    void feed(const char* in, std::size_t n, std::string& data, std::string& reply);
    // Our opening requests (binary both ways, no go-ahead, COM-PORT-OPTION),
    // noted as agreed so that the server's confirmations are not answered again.
    std::string hello();

private:
    void negotiate(unsigned char verb, unsigned char option, std::string& reply);

    enum class State { Data, Iac, Verb, Sub, SubIac } state_ = State::Data;
    unsigned char verb_ = 0;
    bool usOn_[256] = {};   // options we perform
    bool himOn_[256] = {};  // options the server performs
};

// Doubles every 0xFF, as telnet data must carry it.
std::string telnetEscape(const std::string& text);

class SocketLine final : public RawLine {
public:
    // Connects and, for rfc2217://, negotiates and sends the line settings.
    // Throws Error(kInvalidPortNumber) when the server cannot be reached.
    SocketLine(const std::string& device, const PortSettings& settings);
    ~SocketLine() override;

    bool isOpen() const override { return fd_ >= 0; }
    int fd() const override { return fd_; }
    void close() override;
    void clearInput() override;
    void write(const std::string& text) override;
    int readByte() override;

private:
    // Reads what has arrived; false when nothing did. A closed stream closes the line.
    bool fill();
    void sendRaw(const std::string& bytes);
    // The far end went away: closes, and has the loss reported on the way out.
    void drop();
    // Tells the port-lost handler, once; the handler may replace this line, so
    // callers touch no member after it.
    void reportLoss();

    std::string device_;
    int fd_ = -1;
    bool lost_ = false;
    bool telnet_ = false;
    TelnetDecoder decoder_;
    std::string buffer_;
    std::size_t head_ = 0;
};

// The line for a remote device name, or nullptr when `device` is a local path.
std::unique_ptr<RawLine> openRemoteLine(const std::string& device, const PortSettings& settings);

}  // namespace kinvora::link
