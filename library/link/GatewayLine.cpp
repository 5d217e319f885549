/*
 * The client's end of a gateway-shared line, over a Unix stream socket. The constructor connects
 * and exchanges Hello and Welcome. run then sends one whole framed request and loops: it feeds
 * received bytes into the splitter and dispatches Result, Failure, Progress and Traffic messages
 * until the outcome with its sequence number arrives, the deadline passes or the link drops. A
 * lost link is reconnected at most once per request, and only before sending. The traffic handler
 * sits in a mutex-guarded static, and a Watch message asks the gateway to forward other programs'
 * exchanges once a handler exists.
 */
#include "GatewayLine.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

#include "DeviceErrors.h"
#include "LibState.h"
#include "Line.h"
#include "PortHost.h"
#include "Wait.h"
#include "kinvora/Error.h"
#include "kinvora/SharedLine.h"

namespace kinvora {

namespace {
std::mutex& handlerMutex() {
    static std::mutex m;
    return m;
}
SharedTrafficHandler& sharedHandler() {
    static SharedTrafficHandler h;
    return h;
}
// Returns a copy taken under the lock. The handler can then run without holding the mutex, and a
// concurrent SetSharedTrafficHandler cannot destroy it mid-call.
SharedTrafficHandler currentHandler() {
    std::lock_guard lock(handlerMutex());
    return sharedHandler();
}
}  // namespace

void SetSharedTrafficHandler(SharedTrafficHandler handler) {
    std::lock_guard lock(handlerMutex());
    sharedHandler() = std::move(handler);
}

bool IsSharedLineDevice(const std::string& device) { return link::isGatewayDevice(device); }

namespace link {

namespace {

// How long the gateway may take to greet us.
constexpr double kGreetingSeconds = 5.0;

Error unreachable(const std::string& device, const std::string& why) {
    return Error(serial_error::kInvalidPortNumber, "", "Invalid port number: cannot reach " + device + " (" + why + ")");
}

std::string programName() {
    // glibc's name of this program, as its command line gave it.
    return program_invocation_short_name ? program_invocation_short_name : "a program";
}

}  // namespace

bool isGatewayDevice(const std::string& device) { return device.rfind(kGatewayScheme, 0) == 0; }

GatewayLine* gatewayLine() { return host().port().gateway(); }

GatewayLine::GatewayLine(const std::string& device)
    : device_(device), socketPath_(device.substr(std::strlen(kGatewayScheme))) {
    if (socketPath_.empty()) throw unreachable(device, "expected kinvora://PATH-OF-SOCKET");
    connect();
    // open_ is set only once connect returns; every throwing path in connect has already closed
    // its socket.
    open_ = true;
}

GatewayLine::~GatewayLine() { drop(); }

// Unlike drop, close also clears open_, after which run returns -1 at once and never reconnects.
void GatewayLine::close() {
    drop();
    open_ = false;
}

// Resetting the splitter keeps a partial message from leaking into the next connection. Clearing
// watching_ makes run send Watch again after a reconnect.
void GatewayLine::drop() {
    closeWatched(fd_);
    fd_ = -1;
    in_ = wire::Splitter{};
    watching_ = false;
}

void GatewayLine::write(const std::string&) {
    throw Error(serial_error::kWriteFailed, "",
                "Write failed: " + device_ + " is shared through kinvora-gateway, which takes whole transactions only");
}

void GatewayLine::connect() {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, hence >= rather than >. The memcpy copies
    // size()+1 bytes to include it.
    if (socketPath_.size() >= sizeof addr.sun_path) throw unreachable(device_, "the socket's path is too long");
    std::memcpy(addr.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw unreachable(device_, std::strerror(errno));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EACCES || err == EPERM)
            throw Error(serial_error::kInvalidPortNumber, "", permissionDeniedText(socketPath_));
        // ENOENT means no socket file is there; ECONNREFUSED means a file with nobody listening on
        // it.
        if (err == ENOENT || err == ECONNREFUSED)
            throw unreachable(device_, "no kinvora-gateway serves " + socketPath_ + "; is it running?");
        throw unreachable(device_, std::strerror(err));
    }
    fd_ = fd;
    if (!sendAll(wire::Writer(wire::Kind::Hello).text(wire::kMagic).u32(wire::kVersion).text(programName()).message())) {
        drop();
        throw unreachable(device_, "the gateway hung up");
    }
    const Deadline deadline(kGreetingSeconds);
    while (true) {
        if (!receive()) {
            drop();
            throw unreachable(device_, "the gateway hung up");
        }
        if (auto body = in_.next()) {
            wire::Reader r(std::move(*body));
            const auto kind = r.kind();
            if (kind == wire::Kind::Welcome) {
                const uint32_t version = r.u32();
                clientNumber_ = r.u32();
                // A Welcome with another version falls through to the version error below, as does
                // any kind other than Welcome or Failure.
                if (version == wire::kVersion) break;
            } else if (kind == wire::Kind::Failure) {
                // Sequence, number and source are read past; only the description is reported.
                r.u32();
                r.i32();
                r.text();
                const std::string why = r.text();
                drop();
                throw unreachable(device_, why);
            }
            drop();
            throw unreachable(device_, "the program on " + socketPath_ + " is no kinvora-gateway of this version");
        }
        // Checked after next(), so a greeting that is already buffered is still used when the
        // deadline has passed.
        if (in_.bad() || deadline.expired()) {
            drop();
            throw unreachable(device_, "no greeting from the gateway on " + socketPath_);
        }
        pollUntil(fd_, deadline);
    }
    // Watch is asked for only if a handler exists now; run asks again later when one is set
    // afterwards.
    if (currentHandler()) {
        watching_ = sendAll(wire::Writer(wire::Kind::Watch).message());
    }
}

// Loops over partial sends. EAGAIN waits up to 1 s for writability and retries. MSG_NOSIGNAL turns
// a hang-up into a failed send instead of SIGPIPE. A zero return or any other error gives false.
bool GatewayLine::sendAll(const std::string& bytes) {
    std::size_t done = 0;
    while (fd_ >= 0 && done < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 1000);
        } else {
            return false;
        }
    }
    return fd_ >= 0;
}

// Drains the socket without blocking. A read shorter than 16384 bytes returns true; a full chunk
// reads again until EAGAIN. A return of 0 (peer closed) or any other error gives false.
bool GatewayLine::receive() {
    char chunk[16384];
    while (true) {
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            in_.feed(chunk, static_cast<std::size_t>(n));
            if (static_cast<std::size_t>(n) < sizeof chunk) return true;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }
}

wire::Outcome GatewayLine::run(uint32_t seq, const std::string& request, double longest, bool yield,
                               ProgressObject* progress) {
    // The -1 outcome with one empty exchange, returned for every way the link can fail.
    wire::Outcome lost;
    lost.seq = seq;
    lost.code = -1;
    lost.traffic.emplace_back();
    if (!open_) return lost;

    // A gateway that was restarted is reached again here; the request is sent
    // once, so it cannot run twice.
    bool sent = fd_ >= 0 && sendAll(request);
    if (!sent) {
        drop();
        try {
            connect();
        } catch (const Error&) {
            return lost;
        }
        if (!sendAll(request)) {
            drop();
            return lost;
        }
    }
    if (!watching_ && currentHandler()) watching_ = sendAll(wire::Writer(wire::Kind::Watch).message());

    // The deadline starts after the request is sent, so time spent reconnecting does not count
    // against longest.
    const Deadline deadline(longest);
    bool stopSent = false;
    while (true) {
        if (yield) yieldOnce();
        if (fd_ < 0 || !receive()) {
            drop();
            return lost;
        }
        // One read may bring several messages, so every complete one is handled before waiting
        // again.
        while (auto body = in_.next()) {
            wire::Reader r(std::move(*body));
            switch (r.kind()) {
                case wire::Kind::Result: {
                    wire::Outcome outcome;
                    // A Result that does not decode is ignored, and the loop goes on waiting.
                    if (!wire::decode(r, outcome)) break;
                    if (outcome.seq == seq) return outcome;
                    break;  // the late outcome of a request we gave up on
                }
                case wire::Kind::Failure: {
                    const uint32_t of = r.u32();
                    const int32_t number = r.i32();
                    std::string source = r.text();
                    std::string description = r.text();
                    // A Failure numbered 0 concerns the connection itself, so the link is dropped
                    // before raising. One numbered seq fails only this request and keeps the link.
                    if (of != 0 && of != seq) break;  // of a request we gave up on
                    if (of == 0) drop();              // the gateway hangs up on us, and says why
                    throw Error(number, source, description);
                }
                case wire::Kind::Progress: {
                    const uint32_t of = r.u32();
                    const float min = r.f32(), max = r.f32(), value = r.f32();
                    // The display is updated only when all three floats were read in full and the
                    // message belongs to this request.
                    if (of == seq && progress && r.complete()) {
                        progress->setMin(min);
                        progress->setMax(max);
                        progress->setValue(value);
                    }
                    break;
                }
                case wire::Kind::Traffic: {
                    SharedExchange e;
                    e.client = r.u32();
                    e.program = r.text();
                    e.request = r.text();
                    e.answer = r.text();
                    // Echoes of this client's own exchanges, recognised by the number from
                    // Welcome, and truncated messages are skipped.
                    if (e.client == clientNumber_ || !r.complete()) break;
                    if (auto handler = currentHandler()) handler(e);
                    break;
                }
                default: break;
            }
        }
        if (in_.bad()) {
            drop();
            return lost;
        }
        // The stop goes out at most once per run. If sending fails, stopSent stays false and the
        // next pass tries again.
        if (state().stopScan && !stopSent) {
            stopSent = sendAll(wire::Writer(wire::Kind::StopScan).u32(seq).message());
        }
        if (deadline.expired()) {
            // Copied from lost, so the -3 outcome also carries one empty exchange.
            wire::Outcome late = lost;
            late.code = -3;
            return late;
        }
        // With yield and an installed pump, the client's events are delivered during the wait;
        // otherwise a plain poll waits on the socket.
        if (yield && eventPump()) eventPump()->waitUntil(fd_, deadline.at());
        else pollUntil(fd_, deadline);
    }
}

}  // namespace link

}  // namespace kinvora
