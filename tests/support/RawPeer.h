#pragma once
// The far end of a line played by the test itself, byte by byte: a raw
// pseudo-terminal whose slave is the library's port 1. For what no simulated
// board would send (noise, floods).
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace kinvora::test {

class RawPeer {
public:
    RawPeer() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::grantpt(master_);
        ::unlockpt(master_);
        slave_ = ::ptsname(master_);
        // The slave held open here too, so the line stays up between the
        // library's opens and closes; raw, as a serial device is.
        holder_ = ::open(slave_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios tio{};
        ::tcgetattr(holder_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(holder_, TCSANOW, &tio);
        ::setenv("KINVORA_COM1", slave_.c_str(), 1);
    }
    ~RawPeer() {
        ::close(holder_);
        ::close(master_);
    }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    void send(const std::string& bytes) {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (n > 0) done += static_cast<std::size_t>(n);
            else {
                pollfd p{master_, POLLOUT, 0};
                ::poll(&p, 1, 100);
            }
        }
    }

    // What the host wrote, waiting up to `wait` for at least `atLeast` bytes.
    std::string take(std::size_t atLeast = 0, std::chrono::milliseconds wait = std::chrono::seconds(2)) {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now()).count();
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, got.size() >= atLeast ? 0 : static_cast<int>(std::max<long long>(left, 0))) <= 0) break;
            char buf[256];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }

private:
    int master_ = -1;
    int holder_ = -1;
    std::string slave_;
};

}  // namespace kinvora::test
