/*
 * Shares one serial line among programs connected on a unix socket, using a single-threaded poll
 * loop. The loop accepts clients, splits their byte streams into messages and queues requests per
 * client. It serves one request at a time, rotating through the clients in turns_. While a request
 * runs, the library waits through this object as its EventPump. pollOnce therefore still takes in
 * clients and requests, answers -2 to requests that waited too long, and can throw RunAbandoned to
 * end the routine. Clients are only marked by drop and are erased later by reap. Line exchanges
 * arrive through the library's traffic sink, return with the outcome and are copied to watching
 * clients.
 */
#include "Gateway.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iostream>

#include "Line.h"
#include "NetReset.h"
#include "PortHost.h"
#include "Transaction.h"
#include "kinvora/Error.h"

namespace kinvora::gateway {

namespace {

using namespace std::chrono;

// A request not started within this long finds the line busy, as a routine
// that waits for a busy line does.
constexpr auto kBusyAfter = seconds(3);
// A program that lets this much of our output pile up is not reading: gone.
constexpr std::size_t kMostUnread = 4 * 1024 * 1024;
// Opening the port is tried at most this often. An idle loop with the port closed also wakes this
// often to retry.
constexpr auto kReopenEvery = seconds(1);
// How often a yield of the running routine looks at the sockets.
constexpr auto kLookEvery = milliseconds(5);
// A program waits for each answer before it asks again; one that queues more
// than this is flooding the line.
constexpr std::size_t kMostQueued = 64;
// Counts the ASCII characters from 'A' through 'z' inclusive: 122 - 65 + 1 = 58. A scan's list is
// copied into the outcome only when it has exactly this many entries.
constexpr std::size_t kAddresses = 'z' - 'A' + 1;

// Only a scan is never answered busy: a queued scan waits however long the line stays taken.
bool busyOnTimeOut(wire::Kind kind) { return kind != wire::Kind::Scan; }

}  // namespace

// The scan's progress, sent to the program that runs it.
class ProgressRelay final : public ProgressObject {
public:
    ProgressRelay(Gateway& g, uint32_t client, uint32_t seq) : g_(g), client_(client), seq_(seq) {}
    float Max() const override { return max_; }
    void setMax(float v) override { max_ = v; tell(); }
    float Min() const override { return min_; }
    void setMin(float v) override { min_ = v; tell(); }
    float Value() const override { return value_; }
    void setValue(float v) override { value_ = v; tell(); }

private:
    // Each setter sends all three values at once. If the client that started the scan has gone,
    // the update is simply not sent.
    void tell() {
        auto it = g_.clients_.find(client_);
        if (it == g_.clients_.end()) return;
        // The scan's seq lets the program match progress to its request. The values go in the
        // order min, max, value.
        g_.send(*it->second, wire::Writer(wire::Kind::Progress).u32(seq_).f32(min_).f32(max_).f32(value_).message());
    }
    Gateway& g_;
    uint32_t client_, seq_;
    float min_ = 0, max_ = 100, value_ = 0;
};

// The traffic sink and the event pump are both process-wide hooks. A second Gateway would replace
// them, and the first one's destructor would then clear them.
Gateway::Gateway(int listenFd, int stopFd, std::string device)
    : listenFd_(listenFd), stopFd_(stopFd), device_(std::move(device)) {
    // sink_ is a member, so the pointer stored in the library state stays valid for as long as
    // this Gateway lives.
    sink_ = [this](std::string& request, std::string& answer) { onTraffic(request, answer); };
    link::state().trafficSink = &sink_;
    setEventPump(this);
}

Gateway::~Gateway() {
    // Unhooks first, so that no library callback reaches a gateway being torn down. The Client
    // objects are freed with the map.
    setEventPump(nullptr);
    link::state().trafficSink = nullptr;
    for (auto& [number, client] : clients_) ::close(client->fd);
}

void Gateway::serve() {
    reopenPort();
    // Queued turns run back to back; the loop only polls when no request waits. When idle it
    // blocks in poll with no timeout. If the port is closed it wakes every kReopenEvery instead,
    // to try reopening.
    while (!stopping_) {
        if (!turns_.empty()) {
            runNextTurn();
            continue;
        }
        auto& host = link::host();
        int timeout = -1;  // idle: nothing to do until someone speaks
        if (!host.COMPortOpen()) {
            reopenPort();
            timeout = static_cast<int>(duration_cast<milliseconds>(kReopenEvery).count());
        }
        // The port fd is watched only so that bytes arriving on an idle line wake the loop for
        // drainIdlePort.
        pollOnce(host.COMPortOpen() ? host.port().fd() : -1, timeout);
        if (host.COMPortOpen()) drainIdlePort();
    }
}

void Gateway::reopenPort() {
    auto& host = link::host();
    if (host.COMPortOpen()) return;
    // reopenPort is called on every idle pass, but nextReopen_ limits real attempts to one per
    // kReopenEvery.
    if (Clock::now() < nextReopen_) return;
    nextReopen_ = Clock::now() + kReopenEvery;
    try {
        host.setCOMPortOpen(true);
        std::cerr << "kinvora-gateway: " << device_ << " open\n";
        portWasOpen_ = true;
    } catch (const Error& e) {
        // Loss is logged only on the change from open to closed, so a device that stays missing
        // does not print a message every second.
        if (portWasOpen_) std::cerr << "kinvora-gateway: " << device_ << " lost: " << e.description() << "\n";
        portWasOpen_ = false;
    }
}

void Gateway::drainIdlePort() {
    // Bytes on an idle line answer nothing; reading them also notices a device
    // that went away (a hang-up reads as the end of the device).
    auto& port = link::host().port();
    pollfd p{port.fd(), POLLIN, 0};
    // A zero timeout means the check never blocks; with nothing readable, or no port fd, it
    // returns at once.
    if (p.fd < 0 || ::poll(&p, 1, 0) <= 0) return;
    unsigned long long n = 0;
    // Each pass reads at most 65536 bytes, so a line that keeps talking cannot hold the loop. A
    // negative readByte ends the pass early.
    for (int taken = 0; taken < 65536 && port.readByte() >= 0; ++taken) ++n;
    link::state().lateBytesDiscarded += n;
    // If reading closed the port, the device is gone. serve then sees COMPortOpen false and starts
    // the reopen attempts.
    if (!port.isOpen()) {
        std::cerr << "kinvora-gateway: " << device_ << " lost; reopened when it is back\n";
        portWasOpen_ = false;
    }
}

void Gateway::deliverPending() {
    // The library yields on every pass of its waits, and waits through
    // waitUntil, which watches everything anyway: a look of our own now and
    // then is enough to take in programs while the line is busy.
    const auto now = Clock::now();
    // pollOnce updates lastLook_, so the library's frequent yields cost a poll only once per
    // kLookEvery.
    if (now - lastLook_ >= kLookEvery) pollOnce(-1, 0);
    // Throwing here unwinds the library's routine out to runNextTurn, which catches RunAbandoned.
    if (abandon_ && running_ != 0) throw RunAbandoned{};
}

void Gateway::waitUntil(int fd, Clock::time_point deadline) {
    // Rounding up means a deadline 0.2 ms away waits 1 ms rather than spinning with 0. Clamping to
    // 0..60000 makes a past deadline poll without waiting and keeps a far one within int.
    const auto left = ceil<milliseconds>(deadline - Clock::now()).count();
    const int timeout = static_cast<int>(std::clamp<long long>(left, 0, 60000));
    pollOnce(fd, timeout);
    if (abandon_ && running_ != 0) throw RunAbandoned{};
}

// Returns -1 when no waiting request can expire (no turns, or only scans). Otherwise it returns
// the shortest wait, floored at 0, until a front request reaches kBusyAfter. Example: a Send that
// arrived 1.2 s ago gives 1800.
int Gateway::msUntilExpiry() const {
    int soonest = -1;
    for (uint32_t number : turns_) {
        auto it = clients_.find(number);
        // Only each client's front request is checked, because expireWaiting only ever expires
        // front requests.
        if (it == clients_.end() || it->second->requests.empty()) continue;
        const Request& r = it->second->requests.front();
        if (!busyOnTimeOut(r.kind)) continue;
        const auto ms = ceil<milliseconds>(r.arrived + kBusyAfter - Clock::now()).count();
        const int clamped = static_cast<int>(std::clamp<long long>(ms, 0, 60000));
        soonest = soonest < 0 ? clamped : std::min(soonest, clamped);
    }
    return soonest;
}

void Gateway::pollOnce(int portFd, int timeoutMs) {
    lastLook_ = Clock::now();
    // While a routine runs, a request that waits too long must be woken for.
    if (running_ != 0) {
        const int expiry = msUntilExpiry();
        // The expiry only ever shortens the wait. Example: a caller asking -1 (forever) while a
        // request expires in 1800 ms gets a poll that wakes after 1800 ms.
        if (expiry >= 0 && (timeoutMs < 0 || expiry < timeoutMs)) timeoutMs = expiry;
    }
    std::vector<pollfd> fds;
    std::vector<uint32_t> owners;
    // Fixed layout: stop pipe at index 0, listener at 1, clients from 2 in owners order, port
    // last. The revents loop below depends on this layout.
    fds.push_back({stopFd_, POLLIN, 0});
    fds.push_back({listenFd_, POLLIN, 0});
    for (auto& [number, client] : clients_) {
        // POLLOUT is asked for only while output is pending. Otherwise an always-writable socket
        // would wake poll at once, every time.
        fds.push_back({client->fd, static_cast<short>(POLLIN | (client->out.empty() ? 0 : POLLOUT)), 0});
        owners.push_back(number);
    }
    if (portFd >= 0) fds.push_back({portFd, POLLIN, 0});
    const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
    if (ready > 0) {
        if (fds[0].revents) {
            char byte;
            // Empties the pipe; the loop ends because the pipe is made non-blocking where it is
            // created.
            while (::read(stopFd_, &byte, 1) == 1) {}
            stopping_ = true;
            // Both flags are set: the running routine is given up at its next wait, and serve's
            // loop ends afterwards.
            abandon_ = true;
        }
        if (fds[1].revents & POLLIN) accept();
        for (std::size_t i = 0; i < owners.size(); ++i) {
            const short ev = fds[i + 2].revents;
            if (!ev) continue;
            auto it = clients_.find(owners[i]);
            if (it == clients_.end()) continue;
            if (ev & POLLOUT) flush(*it->second);
            // A client dropped while flushing is not read any further.
            if (!it->second->dropped && (ev & (POLLIN | POLLHUP | POLLERR))) receive(*it->second);
        }
    }
    // Expiry matters only while a routine holds the line; otherwise serve starts the next turn
    // straight away.
    if (running_ != 0) expireWaiting();
    // Hang-ups happen here, after every handler in this pass is done with its Client reference.
    reap();
}

void Gateway::accept() {
    while (true) {
        // Takes connections until accept4 fails. Each socket is non-blocking, so receive and flush
        // never stall the loop.
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        auto client = std::make_unique<Client>();
        // Numbers start at 1 and only grow, so 0 in running_ can mean that no routine runs.
        client->number = ++nextNumber_;
        client->fd = fd;
        clients_.emplace(client->number, std::move(client));
    }
}

void Gateway::receive(Client& client) {
    char chunk[16384];
    while (true) {
        const ssize_t n = ::recv(client.fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            // Every complete message in the splitter is handled before the next recv.
            client.in.feed(chunk, static_cast<std::size_t>(n));
            while (auto body = client.in.next())
                if (!handle(client, std::move(*body)) || client.dropped) return;
            if (client.in.bad()) return drop(client, "a message longer than the gateway accepts");
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // Reached on an orderly close (n == 0) or any other recv error. The empty reason means no
        // goodbye is sent.
        return drop(client, "");  // the program went away
    }
}

bool Gateway::handle(Client& client, std::string body) {
    wire::Reader r(std::move(body));
    const wire::Kind kind = r.kind();
    if (!client.greeted) {
        // All Hello fields are read before any check. A short or wrong first message therefore
        // fails the kind test, the magic test or r.complete().
        const std::string magic = r.text();
        const uint32_t version = r.u32();
        client.program = r.text();
        if (kind != wire::Kind::Hello || magic != wire::kMagic || !r.complete()) {
            drop(client, "not a kinvora-gateway client");
            return false;
        }
        if (version != wire::kVersion) {
            drop(client, "the gateway speaks protocol version " + std::to_string(wire::kVersion) +
                                      ", the program version " + std::to_string(version));
            return false;
        }
        client.greeted = true;
        // Welcome tells the program the protocol version, its client number and the line's device.
        send(client, wire::Writer(wire::Kind::Welcome).u32(wire::kVersion).u32(client.number).text(device_).message());
        return true;
    }
    Request request;
    bool wellFormed = true;
    request.kind = kind;
    request.arrived = Clock::now();
    switch (kind) {
        case wire::Kind::Send:
            request.seq = r.u32();
            request.frame = r.text();
            request.waitAnswer = r.u8() != 0;
            request.timeout = r.f32();
            // A Send frame must end in LF; execute strips that LF before sending.
            wellFormed = !request.frame.empty() && request.frame.back() == '\n';
            break;
        case wire::Kind::Reset232:
            request.seq = r.u32();
            request.frame = r.text();
            // Reset232 carries exactly one character, the first address.
            wellFormed = request.frame.size() == 1;
            break;
        case wire::Kind::Reset485:
        case wire::Kind::Scan: request.seq = r.u32(); break;
        case wire::Kind::StopScan: {
            const uint32_t seq = r.u32();
            // StopScan affects only the running scan, and only when the seq matches. Any other
            // well-formed StopScan is accepted and ignored. A malformed one falls through to the
            // drop.
            if (r.complete() && running_ == client.number && runningSeq_ == seq) link::state().stopScan = true;
            if (r.complete()) return true;
            break;
        }
        case wire::Kind::Watch:
            // Watch is not queued. From then on the client gets Traffic messages from other
            // clients' routines.
            client.watching = true;
            return true;
        default: wellFormed = false; break;
    }
    if (!wellFormed || !r.complete()) {
        drop(client, "a malformed request");
        return false;
    }
    // The cap counts only requests that have not started; the running one is already popped.
    if (client.requests.size() >= kMostQueued) {
        drop(client, "more than " + std::to_string(kMostQueued) + " requests waiting at once");
        return false;
    }
    queue(client, std::move(request));
    return true;
}

void Gateway::queue(Client& client, Request request) {
    client.requests.push_back(std::move(request));
    // A client appears in turns_ at most once. It is added when its queue goes from empty to one
    // entry, and runNextTurn re-adds it while requests remain.
    const bool waiting = std::find(turns_.begin(), turns_.end(), client.number) != turns_.end();
    if (!waiting && client.requests.size() == 1) turns_.push_back(client.number);
}

void Gateway::hangUp(uint32_t number, const std::string& why) {
    auto it = clients_.find(number);
    if (it == clients_.end()) return;
    Client& client = *it->second;
    // An empty reason means the peer went away, so no Failure message is attempted.
    if (!why.empty()) {
        std::cerr << "kinvora-gateway: closing client " << number << " (" << client.program << "): " << why << "\n";
        // Best effort: a program that sends garbage may not read either.
        const std::string bye = wire::Writer(wire::Kind::Failure)
                                    .u32(0)
                                    .i32(serial_error::kInvalidPortNumber)
                                    .text("kinvora-gateway")
                                    .text("kinvora-gateway closed the connection: " + why)
                                    .message();
        // MSG_DONTWAIT gives up on a full socket instead of blocking the loop. MSG_NOSIGNAL avoids
        // SIGPIPE on a closed peer.
        [[maybe_unused]] auto sent = ::send(client.fd, bye.data(), bye.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    // Nobody waits for the routine of a program that went away: it ends at its
    // next wait, and the line is free for the others at once.
    if (running_ == number) abandon_ = true;
    ::close(client.fd);
    clients_.erase(it);
    // Leaving the number in turns_ would make expireWaiting's clients_.at throw.
    turns_.erase(std::remove(turns_.begin(), turns_.end(), number), turns_.end());
}

void Gateway::send(Client& client, const std::string& message) {
    // Appends, then tries to send at once. Any leftover stays in out until poll reports POLLOUT.
    client.out += message;
    flush(client);
}

void Gateway::flush(Client& client) {
    while (!client.out.empty()) {
        const ssize_t n = ::send(client.fd, client.out.data(), client.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            client.out.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        return drop(client, "");
    }
    // A client with more than kMostUnread bytes still queued after the attempt is dropped.
    if (client.out.size() > kMostUnread) drop(client, "it does not read what the gateway sends");
}

void Gateway::drop(Client& client, const std::string& why) {
    // Calling drop again does nothing; the first reason is kept.
    if (client.dropped) return;
    client.dropped = true;
    client.dropReason = why;
    // Clearing out stops any further sending to a client that is about to be hung up.
    client.out.clear();
}

void Gateway::reap() {
    // Numbers are collected first, because hangUp erases from clients_ and would invalidate this
    // iteration.
    std::vector<std::pair<uint32_t, std::string>> gone;
    for (auto& [number, client] : clients_)
        if (client->dropped) gone.emplace_back(number, client->dropReason);
    for (auto& [number, why] : gone) hangUp(number, why);
}

// Rebuilds turns_. A client whose front non-scan request has waited kBusyAfter or more gets code
// -2 with one empty traffic entry, and that request is removed. The client keeps its place only if
// it has more requests.
void Gateway::expireWaiting() {
    const auto now = Clock::now();
    std::deque<uint32_t> still;
    for (const uint32_t number : turns_) {
        Client& client = *clients_.at(number);
        const Request& r = client.requests.front();
        // Dropped clients keep their place; reap removes them from turns_ through hangUp.
        if (client.dropped || !busyOnTimeOut(r.kind) || now - r.arrived < kBusyAfter) {
            still.push_back(number);
            continue;
        }
        wire::Outcome busy;
        busy.seq = r.seq;
        busy.code = -2;
        busy.traffic.emplace_back();
        client.requests.pop_front();
        if (!client.requests.empty()) still.push_back(number);
        // send may drop the client but never erases it, so the references and at() stay valid.
        send(client, wire::encode(busy));
    }
    turns_ = std::move(still);
}

void Gateway::runNextTurn() {
    const uint32_t number = turns_.front();
    turns_.pop_front();
    auto it = clients_.find(number);
    // A client that left, or whose request expireWaiting already answered, just loses its turn.
    if (it == clients_.end() || it->second->requests.empty()) return;
    const Request request = std::move(it->second->requests.front());
    it->second->requests.pop_front();
    // Served in turn: a program with more to do queues behind the others.
    if (!it->second->requests.empty()) turns_.push_back(number);

    // Set before execute, so pump callbacks, onTraffic, StopScan and ProgressRelay know whose
    // routine runs.
    running_ = number;
    abandon_ = false;
    runningSeq_ = request.seq;
    runningProgram_ = it->second->program;
    traffic_.clear();
    wire::Outcome outcome;
    std::string failure;
    try {
        outcome = execute(request);
    } catch (const Error& e) {
        // A library Error becomes a Failure message carrying its number, source and description,
        // sent instead of the outcome.
        failure = wire::Writer(wire::Kind::Failure)
                      .u32(request.seq)
                      .i32(e.number())
                      .text(e.source())
                      .text(e.description())
                      .message();
    } catch (const RunAbandoned&) {
        // The reply it waited for may still come: the next frame waits for quiet.
        auto& host = link::host();
        const double waited = request.kind == wire::Kind::Send ? request.timeout : 1.0;
        // The next frame waits settleAfter of the Send's timeout, or of 1 s for other kinds or a
        // non-finite timeout. std::max keeps any longer settle already pending.
        host.settleSeconds = std::max(host.settleSeconds, host.settleAfter(std::isfinite(waited) ? waited : 1.0));
        std::cerr << "kinvora-gateway: the routine of client " << number << " given up: "
                  << (stopping_ ? "stopping" : "the program went away") << "\n";
    }
    // running_ is cleared before sending, so traffic from here on is no longer recorded.
    running_ = 0;
    abandon_ = false;
    outcome.seq = request.seq;
    // The exchanges that onTraffic collected during execute go back with the outcome.
    outcome.traffic = std::move(traffic_);
    traffic_.clear();
    it = clients_.find(number);  // it may have gone meanwhile
    // A program that went away during the routine gets nothing.
    if (it != clients_.end()) send(*it->second, failure.empty() ? wire::encode(outcome) : failure);
    reap();
    // The routine may have lost the port; this logs once and serve then starts reopening.
    if (!link::host().COMPortOpen() && portWasOpen_) {
        std::cerr << "kinvora-gateway: " << device_ << " lost; reopened when it is back\n";
        portWasOpen_ = false;
    }
}

wire::Outcome Gateway::execute(const Request& request) {
    wire::Outcome o;
    switch (request.kind) {
        case wire::Kind::Send: {
            // The frame is whole already: it goes out as the address, with no
            // command, separator or parameters added.
            const std::string head = request.frame.substr(0, request.frame.size() - 1);
            o.code = link::SendCMD(head, "", "", o.answer, false, request.waitAnswer, request.timeout);
            break;
        }
        case wire::Kind::Reset232:
            o.code = link::RS232_ResetBoards(o.answer, request.frame);
            break;
        case wire::Kind::Reset485: o.code = link::RS485_ResetBoards(); break;
        case wire::Kind::Scan: {
            NetList list;
            // The relay carries the requester's number and seq, so progress reaches only that
            // program.
            auto relay = std::make_shared<ProgressRelay>(*this, running_, request.seq);
            o.code = link::RS485_ScanNet(list, &o.seconds, relay);
            // netList stays empty unless the scan returned exactly kAddresses entries.
            if (list.Count() == kAddresses)
                for (std::size_t i = 0; i < kAddresses; ++i) o.netList.push_back(list.ValueAt(i));
            break;
        }
        default: break;
    }
    return o;
}

void Gateway::onTraffic(std::string& request, std::string& answer) {
    // Traffic outside a routine, such as idle bytes, is neither recorded nor relayed.
    if (running_ == 0) return;
    traffic_.emplace_back(request, answer);
    const std::string message =
        wire::Writer(wire::Kind::Traffic).u32(running_).text(runningProgram_).text(request).text(answer).message();
    std::vector<uint32_t> watchers;
    for (auto& [number, client] : clients_)
        if (client->watching && number != running_) watchers.push_back(number);
    for (uint32_t number : watchers) {
        auto it = clients_.find(number);
        if (it != clients_.end()) send(*it->second, message);
    }
}

}  // namespace kinvora::gateway
