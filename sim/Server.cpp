/*
 * Runs the simulated boards behind a pseudo-terminal. PacedLine queues byte chunks with the time
 * each becomes ready and lets them out one byte time apart, ten bit times per byte at the baud
 * rate. Wire feeds the host's bytes through one PacedLine into the Net and queues the Net's
 * replies on a second PacedLine toward the host. Server owns the pty, a wake pipe and the loop in
 * run, which polls the line, the pipe and an optional control descriptor and sleeps until the next
 * byte is due. Other threads reach the Net through withNet, which hands a request to the loop, or
 * runs it at once when no loop is running.
 */
#include "Server.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "Boards.h"

namespace kinvora::sim {

namespace {

// Empty parts are kept: "a,,b" gives three parts and an empty text gives one empty part.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        auto pos = text.find(sep, start);
        parts.push_back(text.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        if (pos == std::string::npos) break;
        start = pos + 1;
    }
    return parts;
}

// Infinity marks "nothing scheduled"; run turns it into a poll with no timeout.
constexpr SimTime kNever = std::numeric_limits<SimTime>::infinity();

// A hair of a byte time, so that a byte due exactly now counts as through
// despite rounding in the schedule's arithmetic.
constexpr double kScheduleSlack = 1e-6;

}  // namespace

// At 9600 baud a byte takes 10 / 9600 ≈ 1.04 ms; a baud of zero or less leaves the line unpaced.
PacedLine::PacedLine(int baud) : byteTime_(baud > 0 ? 10.0 / baud : 0.0) {}

void PacedLine::push(SimTime readyAt, std::string bytes) {
    if (!bytes.empty()) chunks_.push_back({readyAt, std::move(bytes)});
}

// The runs are replayed on copies of runStart_ and runSent_, so nothing changes. For example, with
// a byte time of 1 ms and a 5-byte chunk ready at 1.0 on an idle line, a call at 1.0035 gives
// floor(3.5) = 3 bytes.
std::size_t PacedLine::due(SimTime now) const {
    SimTime start = runStart_;
    std::size_t sent = runSent_;
    std::size_t count = 0;
    for (const auto& chunk : chunks_) {
        if (byteTime_ <= 0) {
            if (chunk.readyAt > now) break;
            count += chunk.bytes.size();
            continue;
        }
        if (chunk.readyAt > start + static_cast<double>(sent) * byteTime_) {
            start = chunk.readyAt;  // the line was idle: a new run
            sent = 0;
        }
        const double through = std::floor((now - start) / byteTime_ + kScheduleSlack);
        if (through <= static_cast<double>(sent)) break;
        const double more = through - static_cast<double>(sent);
        const std::size_t n = more >= static_cast<double>(chunk.bytes.size()) ? chunk.bytes.size()
                                                                               : static_cast<std::size_t>(more);
        count += n;
        sent += n;
        // A chunk that is only partly through holds back every chunk queued behind it.
        if (n < chunk.bytes.size()) break;
    }
    return count;
}

// On an idle line the first byte is through one byte time after its chunk is ready; otherwise the
// byte follows the current run.
SimTime PacedLine::nextAt() const {
    if (chunks_.empty()) return kNever;
    const Chunk& next = chunks_.front();
    if (byteTime_ <= 0) return next.readyAt;
    const SimTime lineFree = runStart_ + static_cast<double>(runSent_) * byteTime_;
    if (next.readyAt > lineFree) return next.readyAt + byteTime_;
    return runStart_ + static_cast<double>(runSent_ + 1) * byteTime_;
}

std::string PacedLine::peek(std::size_t n) const {
    std::string bytes;
    for (const auto& chunk : chunks_) {
        if (bytes.size() >= n) break;
        bytes += chunk.bytes.substr(0, n - bytes.size());
    }
    return bytes;
}

// The run bookkeeping mirrors the one in due, so that due and nextAt agree once the bytes are
// gone. An n larger than what is queued just empties the line.
void PacedLine::take(std::size_t n) {
    while (n > 0 && !chunks_.empty()) {
        Chunk& chunk = chunks_.front();
        if (chunk.readyAt > runStart_ + static_cast<double>(runSent_) * byteTime_) {
            runStart_ = chunk.readyAt;
            runSent_ = 0;
        }
        const std::size_t k = std::min(n, chunk.bytes.size());
        chunk.bytes.erase(0, k);
        runSent_ += k;
        n -= k;
        if (chunk.bytes.empty()) chunks_.pop_front();
    }
}

// netTime_ starts at minus infinity, so the first advance takes any clock value. The net's byte
// time is set to the line's, so the chain's delays match the wire.
Wire::Wire(Net& net, int baud) : net_(net), paced_(baud > 0), toBoards_(baud), toHost_(baud), netTime_(-kNever) {
    net_.setByteTime(paced_ ? 10.0 / baud : 0.0);
}

// The net's time never runs backwards, even when a paced byte's finishing time is earlier than a
// clock reading already used for a control line or a request.
SimTime Wire::advance(SimTime now) {
    netTime_ = std::max(netTime_, now);
    return netTime_;
}

void Wire::deliver(SimTime now) {
    while (std::size_t n = toBoards_.due(now)) {
        // Paced, each byte reaches the net at the moment it is through,
        // so a reply starts at its frame's end however late the loop woke.
        if (paced_) n = 1;
        // nextAt is read before take, so it is the moment this very byte is through.
        const SimTime at = advance(paced_ ? toBoards_.nextAt() : now);
        std::vector<Outgoing> out;
        net_.receive(toBoards_.peek(n), at, out);
        toBoards_.take(n);
        for (auto& o : out) toHost_.push(o.at, std::move(o.bytes));
    }
}

// Each comma-separated entry is "MODEL" or "X=MODEL"; the '=' has to sit at index 1, so the
// address is a single character. On RS232 the given address is replaced by the chain order in
// addBoard.
std::unique_ptr<Net> makeNet(const ServerOptions& options) {
    auto net = std::make_unique<Net>(options.wiring);
    net->faults = options.faults;
    if (options.boards.empty()) return net;
    for (const auto& item : split(options.boards, ',')) {
        std::string model = item;
        char address = 0;
        if (auto eq = item.find('='); eq != std::string::npos) {
            if (eq != 1) throw std::invalid_argument("bad board entry: " + item);
            address = item[0];
            model = item.substr(2);
        }
        if (options.wiring == Wiring::RS485) {
            if (address < 'A' || address > 'z')
                throw std::invalid_argument("an RS485 board needs an address A..z: " + item);
            if (net->board(address)) throw std::invalid_argument("address used twice: " + item);
        }
        auto board = makeBoard(model);
        if (!board) throw std::invalid_argument("unknown board model: " + model);
        net->addBoard(std::move(board), address);
    }
    return net;
}

// The delegating constructor opens the pty first, so slavePath_ is known before the link is made.
// Whatever already sits at the link path is removed, and a failure to remove it is ignored.
Server::Server(const ServerOptions& options) : Server(makeNet(options), options.baud) {
    linkPath_ = options.linkPath;
    if (!linkPath_.empty()) {
        ::unlink(linkPath_.c_str());
        if (::symlink(slavePath_.c_str(), linkPath_.c_str()) != 0)
            throw std::system_error(errno, std::generic_category(), "symlink " + linkPath_);
    }
}

// The wake pipe is non-blocking, so the loop's drain stops when it is empty and a wake-up write
// never blocks.
Server::Server(std::unique_ptr<Net> net, int baud) : net_(std::move(net)), baud_(baud) {
    clock = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    openPty();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
}

Server::~Server() {
    // The loop is stopped before the descriptors it polls are closed.
    stop();
    if (!linkPath_.empty()) {
        // Only our own link: another simulator may have taken the name since.
        char target[PATH_MAX];
        const ssize_t n = ::readlink(linkPath_.c_str(), target, sizeof target - 1);
        if (n >= 0 && std::string(target, static_cast<std::size_t>(n)) == slavePath_) ::unlink(linkPath_.c_str());
    }
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

// Raw mode makes the pty pass bytes untranslated, with no echo, no line editing and no CR/LF
// mapping. Keeping slave_ open holds the line up while no client has it open. A non-blocking
// master lets a write stop short at a full buffer instead of stalling the loop.
void Server::openPty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        throw std::system_error(errno, std::generic_category(), "posix_openpt");
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0)
        throw std::system_error(errno, std::generic_category(), "ptsname");
    slavePath_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) throw std::system_error(errno, std::generic_category(), "open " + slavePath_);
    termios tio{};
    ::tcgetattr(slave_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

void Server::hangUp() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    // Without its own slave descriptor the client's reads now fail with EIO.
    if (slave_ >= 0) ::close(slave_);
    slave_ = -1;
}

void Server::run(int controlFd, std::function<void(const std::string&)> reply) {
    {
        std::lock_guard lock(requestsMutex_);
        looping_ = true;
    }
    // Both directions of the line run at the set rate: the host's bytes reach
    // the boards, and the replies reach the host, as they would on the wire.
    Wire wire(*net_, baud_);
    PacedLine& toHost = wire.toHost();
    std::string controlBuffer;
    SimTime hangUpAt = 0;
    // This is set when a write came up short, and it switches the poll from timing to waiting for
    // POLLOUT.
    bool lineFull = false;      // the client is not reading: wait until the line takes more

    // The clock is read again after delivering, because delivery can take time. Only the bytes
    // actually written are taken; a write of -1 also counts as short.
    auto pass = [&] {
        SimTime now = clock();
        wire.deliver(now);
        now = clock();
        lineFull = false;
        if (master_ >= 0) {
            if (std::size_t n = toHost.due(now)) {
                const std::string bytes = toHost.peek(n);
                const ssize_t w = ::write(master_, bytes.data(), bytes.size());
                if (w > 0) toHost.take(static_cast<std::size_t>(w));
                lineFull = w < static_cast<ssize_t>(n);
            }
        }
        // Hang up once the last reply had time to reach the client: closing
        // the master at once would flush it from the line.
        if (toHost.empty() && net_->hungUp() && master_ >= 0) {
            // A hangUpAt of 0 means "not yet scheduled"; the grace is 0.2 s.
            if (hangUpAt == 0) hangUpAt = now + 0.2;
            else if (now >= hangUpAt) hangUp();
        }
    };

    while (!stopping_) {
        pass();
        // While the line is full, toHost's timing is ignored, because only POLLOUT can make
        // progress.
        SimTime wakeAt = std::min(wire.nextToNet(), master_ >= 0 && !lineFull ? toHost.nextAt() : kNever);
        if (hangUpAt > 0 && master_ >= 0) wakeAt = std::min(wakeAt, hangUpAt);
        timespec timeout{};
        const timespec* wait = nullptr;
        if (wakeAt < kNever) {
            // A time already past becomes a zero wait, and no single wait exceeds one hour.
            const double seconds = std::clamp(wakeAt - clock(), 0.0, 3600.0);
            timeout.tv_sec = static_cast<time_t>(seconds);
            timeout.tv_nsec = static_cast<long>((seconds - static_cast<double>(timeout.tv_sec)) * 1e9);
            wait = &timeout;
        }
        // A line that was hung up is no longer watched; the loop then waits
        // only for the wake pipe and the control lines.
        const short lineEvents = lineFull ? POLLIN | POLLOUT : POLLIN;
        pollfd fds[3] = {{master_, lineEvents, 0}, {wakeRead_, POLLIN, 0}, {controlFd, POLLIN, 0}};
        ::ppoll(fds, controlFd >= 0 ? 3 : 2, wait, nullptr);
        // The net's time is advanced before requests run, so that bytes delivered later are not
        // stamped earlier than a request saw.
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (::read(wakeRead_, drain, sizeof drain) > 0) {}
            wire.advance(clock());
            serveRequests();
        }
        if (controlFd >= 0 && (fds[2].revents & (POLLIN | POLLHUP))) {
            char buf[512];
            ssize_t n = ::read(controlFd, buf, sizeof buf);
            // Closed: no more control lines, but the boards stay on the line
            // until the simulator is stopped (a script that runs it in the background).
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            // Once controlFd is -1, later polls cover only the first two descriptors.
            if (n <= 0) {
                controlFd = -1;
                continue;
            }
            controlBuffer.append(buf, static_cast<std::size_t>(n));
            // A line without its LF stays in the buffer until the rest of it arrives.
            for (auto nl = controlBuffer.find('\n'); nl != std::string::npos; nl = controlBuffer.find('\n')) {
                std::string line = controlBuffer.substr(0, nl);
                controlBuffer.erase(0, nl + 1);
                std::string err = net_->control(line, wire.advance(clock()));
                if (reply) reply(err.empty() ? "ok" : "error: " + err);
            }
        }
        if (master_ >= 0 && (fds[0].revents & POLLIN)) {
            char buf[4096];
            // At most 4096 bytes are read per pass; the rest stays in the pty for the next poll.
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) wire.fromHost(clock(), std::string(buf, static_cast<std::size_t>(n)));
        }
    }
    // Requests that came in while the loop was ending are served here; later
    // ones run on their caller's thread.
    std::lock_guard lock(requestsMutex_);
    // This is cleared under the lock, so a withNet that comes later runs on its own thread instead
    // of queuing for a loop that has ended.
    looping_ = false;
    for (Request* request : requests_) {
        request->reply = request->fn(*net_);
        request->done = true;
    }
    requests_.clear();
    requestDone_.notify_all();
}

// The lock is released while a request runs, so callers can queue more requests. Each Request
// lives on its caller's stack, and that caller waits until done is set under the lock.
void Server::serveRequests() {
    std::unique_lock lock(requestsMutex_);
    while (!requests_.empty()) {
        Request* request = requests_.front();
        requests_.pop_front();
        lock.unlock();
        std::string result = request->fn(*net_);
        lock.lock();
        request->reply = std::move(result);
        request->done = true;
    }
    requestDone_.notify_all();
}

// looping_ is set before the thread starts, so a withNet called right after start queues its
// request rather than touching the net beside the loop.
void Server::start() {
    stopping_ = false;
    {
        std::lock_guard lock(requestsMutex_);
        looping_ = true;
    }
    thread_ = std::thread([this] { run(); });
}

// This only flags the loop and wakes it; stop still has to join the thread.
void Server::stopSoon() noexcept {
    stopping_ = true;
    char b = 1;
    (void)!::write(wakeWrite_, &b, 1);
}

void Server::stop() {
    // Nothing is joined when no thread is running, for example when run was called on the caller's
    // own thread.
    if (!thread_.joinable()) return;
    stopping_ = true;
    char b = 1;
    (void)!::write(wakeWrite_, &b, 1);
    thread_.join();
}

std::string Server::control(const std::string& line) {
    // The time is read from clock when the request runs, not when it is made.
    return withNet([this, line](Net& net) { return net.control(line, clock()); });
}

// The request stays alive on this stack frame until the loop sets done. The predicate also covers
// spurious wake-ups and notify_all calls made for other requests.
std::string Server::withNet(std::function<std::string(Net&)> fn) {
    Request request{std::move(fn), {}, false};
    std::unique_lock lock(requestsMutex_);
    if (!looping_) {
        lock.unlock();
        return request.fn(*net_);
    }
    requests_.push_back(&request);
    char b = 1;
    (void)!::write(wakeWrite_, &b, 1);
    // Waiting releases requestsMutex_, so the loop can take the request off the queue.
    requestDone_.wait(lock, [&] { return request.done; });
    return std::move(request.reply);
}

}  // namespace kinvora::sim
