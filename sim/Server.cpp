#include "Server.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "Boards.h"

namespace kinvora::sim {

namespace {

struct ControlRequest {
    std::function<std::string(Net&)> fn;
    std::promise<std::string> reply;
};
std::mutex gRequestsMutex;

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

}  // namespace

// Control requests from other threads travel through this queue; one byte on
// the wake pipe tells the loop to look.
static std::deque<std::pair<Server*, ControlRequest*>> gRequests;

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

Server::Server(const ServerOptions& options) : Server(makeNet(options), options.baud) {
    linkPath_ = options.linkPath;
    if (!linkPath_.empty()) {
        ::unlink(linkPath_.c_str());
        if (::symlink(slavePath_.c_str(), linkPath_.c_str()) != 0)
            throw std::system_error(errno, std::generic_category(), "symlink " + linkPath_);
    }
}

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
    stop();
    if (!linkPath_.empty()) ::unlink(linkPath_.c_str());
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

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
    std::deque<Outgoing> queue;
    std::string controlBuffer;
    SimTime nextByteAt = 0;
    SimTime hangUpAt = 0;
    const double byteTime = baud_ > 0 ? 10.0 / baud_ : 0.0;

    auto flush = [&] {
        const SimTime now = clock();
        while (master_ >= 0 && !queue.empty() && queue.front().at <= now) {
            auto& item = queue.front();
            std::size_t n = item.bytes.size();
            if (byteTime > 0) {
                if (nextByteAt > now) return;
                n = 1;
            }
            ssize_t w = ::write(master_, item.bytes.data(), n);
            if (w <= 0) return;
            item.bytes.erase(0, static_cast<std::size_t>(w));
            if (byteTime > 0) nextByteAt = std::max(nextByteAt, now) + byteTime;
            if (item.bytes.empty()) queue.pop_front();
        }
        // Hang up once the last reply had time to reach the client: closing
        // the master at once would flush it from the line.
        if (queue.empty() && net_->hungUp() && master_ >= 0) {
            if (hangUpAt == 0) hangUpAt = now + 0.2;
            else if (now >= hangUpAt) hangUp();
        }
    };

    while (!stopping_) {
        flush();
        int timeoutMs = -1;
        if (!queue.empty()) {
            const SimTime due = std::max(queue.front().at, byteTime > 0 ? nextByteAt : 0.0);
            timeoutMs = std::max(0, static_cast<int>((due - clock()) * 1000.0 + 0.999));
        } else if (hangUpAt > 0 && master_ >= 0) {
            timeoutMs = std::max(0, static_cast<int>((hangUpAt - clock()) * 1000.0 + 0.999));
        }
        pollfd fds[3] = {{master_, POLLIN, 0}, {wakeRead_, POLLIN, 0}, {controlFd, POLLIN, 0}};
        ::poll(fds, controlFd >= 0 ? 3 : 2, timeoutMs);
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (::read(wakeRead_, drain, sizeof drain) > 0) {}
            std::lock_guard lock(gRequestsMutex);
            for (auto it = gRequests.begin(); it != gRequests.end();) {
                if (it->first == this) {
                    it->second->reply.set_value(it->second->fn(*net_));
                    it = gRequests.erase(it);
                } else {
                    ++it;
                }
            }
        }
        if (controlFd >= 0 && (fds[2].revents & (POLLIN | POLLHUP))) {
            char buf[512];
            ssize_t n = ::read(controlFd, buf, sizeof buf);
            if (n <= 0) break;  // stdin closed: the simulator ends
            controlBuffer.append(buf, static_cast<std::size_t>(n));
            for (auto nl = controlBuffer.find('\n'); nl != std::string::npos; nl = controlBuffer.find('\n')) {
                std::string line = controlBuffer.substr(0, nl);
                controlBuffer.erase(0, nl + 1);
                std::string err = net_->control(line, clock());
                if (reply) reply(err.empty() ? "ok" : "error: " + err);
            }
        }
        if (master_ >= 0 && (fds[0].revents & POLLIN)) {
            char buf[4096];
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) {
                std::vector<Outgoing> out;
                net_->receive(std::string(buf, static_cast<std::size_t>(n)), clock(), out);
                for (auto& o : out) queue.push_back(std::move(o));
            }
        }
    }
}

void Server::start() {
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void Server::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(gRequestsMutex);
        stopping_ = true;
    }
    char b = 1;
    (void)!::write(wakeWrite_, &b, 1);
    thread_.join();
}

std::string Server::control(const std::string& line) {
    return withNet([this, line](Net& net) { return net.control(line, clock()); });
}

std::string Server::withNet(std::function<std::string(Net&)> fn) {
    if (!thread_.joinable()) return fn(*net_);
    ControlRequest request{std::move(fn), {}};
    auto future = request.reply.get_future();
    {
        std::lock_guard lock(gRequestsMutex);
        gRequests.emplace_back(this, &request);
    }
    char b = 1;
    (void)!::write(wakeWrite_, &b, 1);
    return future.get();
}

}  // namespace kinvora::sim
