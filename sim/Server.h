#pragma once
// The simulator on a pseudo-terminal: the host's side is the slave device,
// whose path clients open as a serial port.
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Net.h"

namespace kinvora::sim {

struct ServerOptions {
    Wiring wiring = Wiring::RS232;
    // Models in chain order (RS232), or address=model pairs (RS485), e.g. "KRO,VAKT" / "A=KRO,c=RUNA".
    std::string boards = "KRO,VAKT,RUNA,DOMA";
    int baud = 0;           // pace output at this rate, 8N1; 0 = as fast as possible
    std::string linkPath;   // also make this symlink to the slave
    Faults faults;
};

// Builds the net that `options` describe; throws std::invalid_argument on a bad board list.
std::unique_ptr<Net> makeNet(const ServerOptions& options);

class Server {
public:
    explicit Server(const ServerOptions& options);
    Server(std::unique_ptr<Net> net, int baud = 0);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    const std::string& slavePath() const { return slavePath_; }

    // Runs on this thread until stop(), or until `controlFd` (a stdin of
    // control lines) reaches end of file. Replies to control lines go to `reply`.
    void run(int controlFd = -1, std::function<void(const std::string&)> reply = {});
    // Runs on a thread of its own.
    void start();
    void stop();

    // Hands a control line to the loop (thread-safe); returns the loop's reply
    // (empty when done, else an error text).
    std::string control(const std::string& line);
    // Runs `fn` on the loop's thread with the net, and returns its result.
    std::string withNet(std::function<std::string(Net&)> fn);

    // The simulator's clock, seconds. Replace before start() to drive time by hand.
    std::function<SimTime()> clock;

private:
    void openPty();
    void hangUp();

    std::unique_ptr<Net> net_;
    int baud_ = 0;
    int master_ = -1;
    int slave_ = -1;   // kept open so the line survives a client's close
    int wakeRead_ = -1, wakeWrite_ = -1;
    std::string slavePath_;
    std::string linkPath_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
};

}  // namespace kinvora::sim
