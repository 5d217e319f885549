/*
 * Serves a serial port reached over TCP, either as a raw byte stream or as a telnet session that
 * carries RFC 2217 COM-PORT-OPTION settings. The SocketLine constructor splits the device name
 * with parseRemoteDevice, looks up the host and connects with a time-out through connectToAny; for
 * telnet it then sends the decoder's opening negotiation and the settings request. Reads go
 * through fill, which takes one chunk into buffer_, passing telnet traffic through TelnetDecoder
 * and sending back its replies, while readByte and clearInput consume buffer_ from head_. A failed
 * send or receive drops the line and sets lost_, and each public write, read or clear ends with
 * reportLoss.
 */
#include "SocketLine.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "DeviceErrors.h"
#include "HostLookup.h"
#include "Wait.h"
#include "kinvora/Error.h"
#include "kinvora/EventPump.h"

namespace kinvora::link {

namespace {

// Telnet command bytes; feed relies on the four verbs WILL, WONT, DO and DONT being the range 251
// to 254.
constexpr unsigned char kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250, kSe = 240;
constexpr unsigned char kBinary = 0, kSuppressGoAhead = 3, kComPort = 44;
// COM-PORT-OPTION commands, client to server.
constexpr unsigned char kSetBaud = 1, kSetDataSize = 2, kSetParity = 3, kSetStopSize = 4, kSetControl = 5;
// Applies to each address the lookup returns, so a host with several unreachable addresses can
// take several times this long.
constexpr int kConnectTimeoutMs = 5000;
// A name service that has not answered by then is not going to.
constexpr std::chrono::milliseconds kLookupTimeout{5000};

const char* const kTcp = "tcp://";
const char* const kRfc2217 = "rfc2217://";

// A remote name that is not of the form the library reads.
Error malformed(const std::string& device, const std::string& why) {
    // Both errors carry the same number and differ only in their message text.
    return Error(serial_error::kInvalidPortNumber, "", "Invalid port number: " + device + " (" + why + ")");
}

Error unreachable(const std::string& device, const std::string& why) {
    return Error(serial_error::kInvalidPortNumber, "", "Not reachable: cannot reach " + device + " (" + why + ")");
}

// rfind starting at position 0 can only match there, so this is a prefix test.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// What we agree to perform, and what we let the server perform.
bool weWant(unsigned char option) { return option == kBinary || option == kSuppressGoAhead || option == kComPort; }
// The server is never asked to perform COM-PORT-OPTION, and an offer to do so is refused with
// DONT.
bool heMay(unsigned char option) { return option == kBinary || option == kSuppressGoAhead; }

void put(std::string& out, std::initializer_list<unsigned char> bytes) {
    for (unsigned char b : bytes) out += static_cast<char>(b);
}

// One COM-PORT-OPTION sub-negotiation, its value bytes escaped.
std::string comPortCommand(unsigned char command, const std::string& value) {
    std::string out;
    put(out, {kIac, kSb, kComPort, command});
    // Escaped so that a 0xFF value byte, such as the low byte of baud 255, is not taken for IAC.
    out += telnetEscape(value);
    put(out, {kIac, kSe});
    return out;
}

}  // namespace

bool isRemoteDevice(const std::string& device) { return startsWith(device, kTcp) || startsWith(device, kRfc2217); }

RemoteAddress parseRemoteDevice(const std::string& device) {
    RemoteAddress a;
    std::string rest;
    if (startsWith(device, kTcp)) {
        rest = device.substr(std::strlen(kTcp));
    } else if (startsWith(device, kRfc2217)) {
        a.telnet = true;
        rest = device.substr(std::strlen(kRfc2217));
    } else {
        throw malformed(device, "not tcp:// or rfc2217://");
    }
    // Only one trailing slash is removed.
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    std::size_t colon;
    if (!rest.empty() && rest.front() == '[') {  // [IPv6]:port
        const auto close = rest.find(']');
        if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != ':')
            throw malformed(device, "expected [ADDRESS]:PORT");
        a.host = rest.substr(1, close - 1);
        colon = close + 1;
    } else {
        // The last colon splits, so an unbracketed name containing colons keeps all but the last
        // in the host.
        colon = rest.rfind(':');
        if (colon == std::string::npos) throw malformed(device, "expected HOST:PORT");
        a.host = rest.substr(0, colon);
    }
    a.port = rest.substr(colon + 1);
    // Capping at five digits keeps stol from overflowing; the range check follows.
    const bool digits = !a.port.empty() && a.port.size() <= 5 &&
                        a.port.find_first_not_of("0123456789") == std::string::npos;
    if (a.host.empty() || !digits || std::stol(a.port) < 1 || std::stol(a.port) > 65535)
        throw malformed(device, "expected HOST:PORT with a port from 1 to 65535");
    return a;
}

std::string telnetEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (static_cast<unsigned char>(c) == kIac) out += c;
    }
    return out;
}

std::string comPortSettingsRequest(const PortSettings& s) {
    // Sent as four bytes, most significant first: 9600 is 0x00002580, giving 00 00 25 80.
    const auto baud = static_cast<uint32_t>(s.baud);
    const std::string baudBytes{static_cast<char>(baud >> 24), static_cast<char>(baud >> 16),
                                static_cast<char>(baud >> 8), static_cast<char>(baud)};
    // Any parity letter other than o, e, m or s, 'n' included, is sent as none.
    unsigned char parity = 1;  // none
    switch (s.parity) {
        case 'o': parity = 2; break;
        case 'e': parity = 3; break;
        case 'm': parity = 4; break;
        case 's': parity = 5; break;
        default: break;
    }
    return comPortCommand(kSetBaud, baudBytes) +
           comPortCommand(kSetDataSize, std::string(1, static_cast<char>(s.dataBits))) +
           comPortCommand(kSetParity, std::string(1, static_cast<char>(parity))) +
           comPortCommand(kSetStopSize, std::string(1, static_cast<char>(s.stopBits))) +
           comPortCommand(kSetControl, std::string(1, '\x01'));  // no flow control
}

// state_ persists between calls, so a command split across two received chunks is finished on the
// next feed.
void TelnetDecoder::feed(const char* in, std::size_t n, std::string& data, std::string& reply) {
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(in[i]);
        switch (state_) {
            case State::Data:
                if (b == kIac) state_ = State::Iac;
                else data += static_cast<char>(b);
                break;
            case State::Iac:
                // IAC IAC is an escaped 0xFF data byte.
                if (b == kIac) {
                    data += static_cast<char>(b);
                    state_ = State::Data;
                } else if (b >= kWill && b <= kDont) {
                    verb_ = b;
                    state_ = State::Verb;
                } else if (b == kSb) {
                    state_ = State::Sub;
                } else {
                    state_ = State::Data;  // NOP, GA, BRK...: nothing to do
                }
                break;
            case State::Verb:
                negotiate(verb_, b, reply);
                state_ = State::Data;
                break;
            // Sub-negotiation bytes are skipped until IAC SE; IAC followed by any other byte
            // returns to Sub.
            case State::Sub:  // the server's answers and notices: nothing we act on
                if (b == kIac) state_ = State::SubIac;
                break;
            case State::SubIac:
                state_ = (b == kSe) ? State::Data : State::Sub;
                break;
        }
    }
}

// Answers only requests that change an option's state, so two ends never loop.
void TelnetDecoder::negotiate(unsigned char verb, unsigned char option, std::string& reply) {
    switch (verb) {
        case kDo:
            if (weWant(option)) {
                if (!usOn_[option]) { usOn_[option] = true; put(reply, {kIac, kWill, option}); }
            } else {
                // A DO for an option we do not perform is refused every time it arrives, whatever
                // the current state.
                put(reply, {kIac, kWont, option});
            }
            break;
        case kDont:
            // DONT is answered only when the option was on, so an already-off option produces no
            // reply.
            if (usOn_[option]) { usOn_[option] = false; put(reply, {kIac, kWont, option}); }
            break;
        case kWill:
            if (heMay(option)) {
                if (!himOn_[option]) { himOn_[option] = true; put(reply, {kIac, kDo, option}); }
            } else {
                put(reply, {kIac, kDont, option});
            }
            break;
        case kWont:
            if (himOn_[option]) { himOn_[option] = false; put(reply, {kIac, kDont, option}); }
            break;
        default: break;
    }
}

// Options are marked on before the server confirms, so its matching WILL or DO finds them on and
// negotiate sends nothing back.
std::string TelnetDecoder::hello() {
    std::string out;
    for (unsigned char option : {kBinary, kSuppressGoAhead, kComPort}) {
        usOn_[option] = true;
        put(out, {kIac, kWill, option});
        if (heMay(option)) {
            himOn_[option] = true;
            put(out, {kIac, kDo, option});
        }
    }
    return out;
}

namespace {

// The first address of `found` that accepts a connection within the time-out.
int connectToAny(const addrinfo* found, const std::string& device) {
    // Holds the reason of the latest failure, reported if every address fails; "no address" when
    // the lookup returned none.
    std::string why = "no address";
    for (const addrinfo* ai = found; ai; ai = ai->ai_next) {
        // Non-blocking so that the connect can be bounded by poll.
        int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) { why = std::strerror(errno); continue; }
        int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
        // poll waits for writability; SO_ERROR then gives the connect result, while a poll
        // time-out or error keeps ETIMEDOUT, which is copied into errno for the strerror below.
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int err = ETIMEDOUT;
            if (::poll(&p, 1, kConnectTimeoutMs) == 1) {
                socklen_t len = sizeof err;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
            }
            rc = err == 0 ? 0 : -1;
            errno = err;
        }
        if (rc != 0) {
            why = std::strerror(errno);
            ::close(fd);
            continue;
        }
        // Disables send coalescing so each short frame leaves at once.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return fd;
    }
    throw unreachable(device, why);
}

}  // namespace

SocketLine::SocketLine(const std::string& device, const PortSettings& settings) : device_(device) {
    const RemoteAddress a = parseRemoteDevice(device);
    telnet_ = a.telnet;
    // The lookup and the connect may take seconds: the client's other threads
    // run meanwhile, and only this call's own variables are touched.
    int fd = -1;
    const auto reach = [&] { fd = connectToAny(lookUpHost(a.host, a.port, device, kLookupTimeout).get(), device); };
    // Without a pump, the lookup and connect block this thread.
    if (EventPump* pump = eventPump()) pump->runBlocking(reach);
    else reach();
    // fd_ is set only after a successful connect; a throw leaves the line closed.
    fd_ = fd;
    if (telnet_) {
        // Commands go out unescaped and in one send, the negotiation before the settings.
        sendRaw(decoder_.hello() + comPortSettingsRequest(settings));
    }
}

SocketLine::~SocketLine() { close(); }

void SocketLine::close() {
    closeWatched(fd_);
    fd_ = -1;
    // Unread received bytes are discarded with the connection.
    buffer_.clear();
    head_ = 0;
}

void SocketLine::drop() {
    // Only an open line can be lost, so lost_ is set once per connection.
    if (fd_ < 0) return;
    close();
    lost_ = true;
}

void SocketLine::reportLoss() {
    if (!lost_) return;
    lost_ = false;
    // Copied first because the handler may destroy this line, member included.
    const std::string device = device_;
    portLost(device);
}

void SocketLine::sendRaw(const std::string& bytes) {
    std::size_t done = 0;
    // The loop also ends when drop has closed the line.
    while (fd_ >= 0 && done < bytes.size()) {
        ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd_, POLLOUT, 0};
            // A wait with no readiness retries the send; readiness without hang-up or error
            // retries it too.
            if (::poll(&p, 1, 1000) == 0) continue;
            if (p.revents & (POLLHUP | POLLERR)) drop();
        } else {
            drop();  // reset, broken pipe: the far end is gone
        }
    }
}

void SocketLine::write(const std::string& text) {
    // Only the telnet session doubles 0xFF in data.
    sendRaw(telnet_ ? telnetEscape(text) : text);
    reportLoss();
}

bool SocketLine::fill() {
    char chunk[4096];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    // Zero means the far end closed; any error other than would-block or interrupt also ends the
    // line.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        drop();
        return false;
    }
    if (n < 0) return false;
    // Acknowledge at once: a server that sends each byte as it comes (and
    // waits for the acknowledgement before the next small packet) would
    // otherwise stall on our delayed acknowledgement for every byte.
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
    // Once every byte has been handed out the buffer restarts empty, so consumed bytes do not pile
    // up.
    if (head_ == buffer_.size()) {
        buffer_.clear();
        head_ = 0;
    }
    if (!telnet_) {
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
    std::string reply;
    // Only data bytes reach buffer_; a chunk of commands alone returns true with nothing added.
    decoder_.feed(chunk, static_cast<std::size_t>(n), buffer_, reply);
    if (!reply.empty()) sendRaw(reply);
    return true;
}

void SocketLine::clearInput() {
    // What has arrived, not a stream that keeps coming: at most 1 MiB.
    for (int chunks = 0; chunks < 256 && fd_ >= 0 && fill(); ++chunks) {
    }
    buffer_.clear();
    head_ = 0;
    reportLoss();
}

int SocketLine::readByte() {
    // A chunk of telnet commands alone leaves nothing to hand out: read on.
    while (head_ >= buffer_.size() && fd_ >= 0 && fill()) {
    }
    // The byte is returned as 0 to 255, so 0xFF stays distinct from -1.
    const int c = head_ < buffer_.size() ? static_cast<unsigned char>(buffer_[head_++]) : -1;
    reportLoss();
    return c;
}

std::unique_ptr<RawLine> openRemoteLine(const std::string& device, const PortSettings& settings) {
    // A malformed remote name is not rejected here; the SocketLine constructor throws for it.
    if (!isRemoteDevice(device)) return nullptr;
    return std::make_unique<SocketLine>(device, settings);
}

}  // namespace kinvora::link
