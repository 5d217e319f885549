#pragma once
// Debian's ser2net on loopback in front of a device (the simulator's
// pseudo-terminal), with a raw and a telnet/RFC 2217 accepter, configured
// from a temporary directory. For tests and benchmarks of remote ports.
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace kinvora::test {

namespace fs = std::filesystem;

// The ser2net program, or empty when it is not installed.
inline std::string findSer2net() {
    for (const char* dir : {"/usr/sbin", "/usr/bin", "/usr/local/sbin", "/usr/local/bin"}) {
        const std::string p = std::string(dir) + "/ser2net";
        if (::access(p.c_str(), X_OK) == 0) return p;
    }
    return {};
}

inline int freeTcpPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// True once something listens on loopback `port`, read from the kernel's
// socket table: a probe connection would make ser2net open the device.
inline bool listening(int port) {
    std::ifstream table("/proc/net/tcp");
    char hex[8];
    std::snprintf(hex, sizeof hex, ":%04X", port);
    std::string line;
    std::getline(table, line);  // header
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state == "0A" && local.size() > 5 && local.compare(local.size() - 5, 5, hex) == 0) return true;
    }
    return false;
}

// ser2net on loopback with a raw and a telnet/RFC 2217 accepter, both in
// front of one device, configured from a temporary directory.
class Ser2net {
public:
    // `options`: YAML lines for each connection's options block, e.g. "chardelay: false".
    Ser2net(const std::string& exe, const std::string& device, const std::string& options = "") {
        dir_ = fs::temp_directory_path() / ("kinvora-ser2net-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(++runs_));
        fs::create_directories(dir_);
        rawPort = freeTcpPort();
        telnetPort = freeTcpPort();
        while (telnetPort == rawPort) telnetPort = freeTcpPort();
        const auto config = dir_ / "ser2net.yaml";
        const std::string extra = options.empty() ? "" : "  options:\n    " + options + "\n";
        std::ofstream(config) << "%YAML 1.1\n---\n"
                              << "connection: &raw\n  accepter: tcp,127.0.0.1," << rawPort
                              << "\n  connector: serialdev," << device << ",9600n81,local\n" << extra
                              << "connection: &rfc2217\n  accepter: telnet(rfc2217),tcp,127.0.0.1," << telnetPort
                              << "\n  connector: serialdev," << device << ",9600n81,local\n" << extra;
        const std::string pidFile = (dir_ / "ser2net.pid").string(), log = (dir_ / "ser2net.log").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::execl(exe.c_str(), exe.c_str(), "-n", "-u", "-P", pidFile.c_str(), "-c", config.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Ready once both accepters listen (a start-up wait, not a measurement).
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!(listening(rawPort) && listening(telnetPort)) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~Ser2net() {
        kill();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    std::string url(bool telnet) const {
        return telnet ? "rfc2217://127.0.0.1:" + std::to_string(telnetPort) : "tcp://127.0.0.1:" + std::to_string(rawPort);
    }

    int rawPort = 0, telnetPort = 0;

private:
    static inline int runs_ = 0;
    fs::path dir_;
    pid_t pid_ = -1;
};

}  // namespace kinvora::test
