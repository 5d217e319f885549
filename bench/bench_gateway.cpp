// kinvora-gateway: transactions per second and the time of one transaction
// through the gateway, with 1, 2 and 8 programs sharing the line, against the
// same loop on the line reached directly; unpaced and at 9600 baud. The
// simulator (an RS485 net of 8 KRO, A to H) and the gateway run as their own
// processes, each program as a process of its own. Also the gateway's CPU
// time while idle and while serving. A program's time per transaction with
// several programs includes the wait for its turn; "added" is the gateway's
// share of one transaction, so it is given for one program.
//
//   build/bench/bench_gateway [seconds-per-loop]
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "kinvora/Kinvora.h"

using namespace kinvora;
using Seconds = std::chrono::duration<double>;

namespace {

struct Figures {
    long transactions = 0;
    double seconds = 0;
    double latencySum = 0;  // seconds, over all transactions
    double latencyMax = 0;
};

pid_t spawn(const std::vector<std::string>& args, int* stdoutFd, int* stdinFd) {
    int out[2], in[2];
    if (::pipe(out) != 0 || ::pipe(in) != 0) std::exit(1);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::close(in[1]);
        ::close(out[0]);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    *stdoutFd = out[0];
    *stdinFd = in[1];
    return pid;
}

std::string readLine(int fd) {
    std::string line;
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

// One program's loop on board `address` of `device` (port 1).
Figures drive(const std::string& device, char address, double seconds) {
    ::setenv("KINVORA_COM1", device.c_str(), 1);
    Figures f;
    Kinvora lib;
    lib.setCOMPort(1);
    lib.setCOMPortOpen(true);
    std::string answer;
    const auto start = Clock::now();
    while (true) {
        const auto before = Clock::now();
        if (Seconds(before - start).count() >= seconds) break;
        if (lib.SendCMDEx(std::string(1, address), "Z", "", answer) != 0) {
            std::cerr << device << ": transaction failed\n";
            f.transactions = 0;
            return f;
        }
        const double took = Seconds(Clock::now() - before).count();
        f.latencySum += took;
        f.latencyMax = std::max(f.latencyMax, took);
        ++f.transactions;
    }
    f.seconds = Seconds(Clock::now() - start).count();
    lib.setCOMPortOpen(false);
    return f;
}

// `programs` processes at once, each on its own board; their figures summed.
Figures driveMany(const std::string& device, int programs, double seconds) {
    std::vector<std::pair<pid_t, int>> kids;
    for (int i = 0; i < programs; ++i) {
        int p[2];
        if (::pipe(p) != 0) std::exit(1);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(p[0]);
            const Figures f = drive(device, static_cast<char>('A' + i), seconds);
            const std::string text = std::to_string(f.transactions) + " " + std::to_string(f.seconds) + " " +
                                     std::to_string(f.latencySum) + " " + std::to_string(f.latencyMax) + "\n";
            [[maybe_unused]] auto n = ::write(p[1], text.data(), text.size());
            ::_exit(0);
        }
        ::close(p[1]);
        kids.emplace_back(pid, p[0]);
    }
    Figures total;
    for (auto& [pid, fd] : kids) {
        std::istringstream in(readLine(fd));
        Figures f;
        in >> f.transactions >> f.seconds >> f.latencySum >> f.latencyMax;
        ::close(fd);
        ::waitpid(pid, nullptr, 0);
        if (f.transactions == 0) return Figures{};
        total.transactions += f.transactions;
        total.seconds = std::max(total.seconds, f.seconds);
        total.latencySum += f.latencySum;
        total.latencyMax = std::max(total.latencyMax, f.latencyMax);
    }
    return total;
}

// CPU seconds (user + system) the process has used.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) fields >> skip;
    long utime = 0, stime = 0;
    fields >> utime >> stime;
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    ::signal(SIGPIPE, SIG_IGN);
    char dir[] = "/tmp/kinvora-bench-gateway-XXXXXX";
    if (!::mkdtemp(dir)) return 1;
    const std::string socket = std::string(dir) + "/COM1.sock";

    std::printf("Transactions (AZ, reply with the position) through kinvora-gateway against the direct line,\n"
                "%.1f s a loop; programs run as processes, each on its own board of an RS485 net\n", seconds);
    std::printf("%-8s %-9s %12s %12s %14s %14s %9s %10s\n", "line", "programs", "direct tx/s", "gateway tx/s",
                "direct ms/tx", "gateway ms/tx", "added", "max ms");
    for (int baud : {0, 9600}) {
        int simOut, simIn;
        const pid_t sim = spawn({KINVORA_SIM_EXE, "--net", "rs485", "--boards",
                                 "A=KRO,B=KRO,C=KRO,D=KRO,E=KRO,F=KRO,G=KRO,H=KRO", "--baud", std::to_string(baud)},
                                &simOut, &simIn);
        const std::string pty = readLine(simOut);
        // The direct line is measured half before and half after the
        // gateway's turn, so that a change in the machine's load weighs on
        // both sides alike.
        Figures direct = driveMany(pty, 1, seconds / 2);

        int gwOut, gwIn;
        const pid_t gateway = spawn({KINVORA_GATEWAY_EXE, "--device", pty, "--socket", socket}, &gwOut, &gwIn);
        for (int i = 0; i < 200 && ::access(socket.c_str(), F_OK) != 0; ++i) ::usleep(25000);
        const std::string shared = "kinvora://" + socket;
        double busyCpu = 0, busyWall = 0;
        const int counts[] = {1, 2, 8};
        Figures through[3];
        for (int i = 0; i < 3; ++i) {
            const double cpuBefore = cpuSeconds(gateway);
            through[i] = driveMany(shared, counts[i], seconds);
            busyCpu += cpuSeconds(gateway) - cpuBefore;
            busyWall += through[i].seconds;
        }
        const double idleBefore = cpuSeconds(gateway);
        ::sleep(2);
        const double idle = cpuSeconds(gateway) - idleBefore;
        ::kill(gateway, SIGTERM);
        ::waitpid(gateway, nullptr, 0);
        const Figures after = driveMany(pty, 1, seconds / 2);
        direct.transactions += after.transactions;
        direct.seconds += after.seconds;
        direct.latencySum += after.latencySum;

        const double directMs = direct.transactions ? 1000 * direct.latencySum / direct.transactions : 0;
        for (int i = 0; i < 3; ++i) {
            const Figures& g = through[i];
            const double gatewayMs = g.transactions ? 1000 * g.latencySum / g.transactions : 0;
            // One program's transaction through the gateway against the
            // direct one; with several programs it also waits its turn.
            char added[32] = "-";
            if (counts[i] == 1 && directMs > 0)
                std::snprintf(added, sizeof added, "%.1f%%", 100 * (gatewayMs - directMs) / directMs);
            std::printf("%-8s %-9d %12.0f %12.0f %14.3f %14.3f %9s %10.2f\n",
                        baud ? std::to_string(baud).c_str() : "unpaced", counts[i],
                        direct.seconds > 0 ? direct.transactions / direct.seconds : 0,
                        g.seconds > 0 ? g.transactions / g.seconds : 0, directMs, gatewayMs, added,
                        1000 * g.latencyMax);
        }
        std::printf("%-8s gateway CPU: %.1f%% of a core while serving, %.2f%% while idle (2 s)\n",
                    baud ? std::to_string(baud).c_str() : "unpaced", busyWall > 0 ? 100 * busyCpu / busyWall : 0,
                    100 * idle / 2);
        ::close(gwIn);
        ::close(gwOut);
        ::close(simIn);  // the simulator ends when its input closes
        ::kill(sim, SIGTERM);
        ::waitpid(sim, nullptr, 0);
        ::close(simOut);
    }
    ::rmdir(dir);
    return 0;
}
