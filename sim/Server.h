#pragma once
// The simulator on a pseudo-terminal: the host's side is the slave device,
// whose path clients open as a serial port.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Net.h"

namespace kinvora::sim {

struct ServerOptions {
    Wiring wiring = Wiring::RS232;
    // Models in chain order (RS232), or address=model pairs (RS485), e.g. "KRO,VAKT" / "A=KRO,c=RUNA".
    std::string boards = "KRO,VAKT,RUNA,DOMA";
    int baud = 0;           // pace both directions of the line at this rate, 8N1; 0 = as fast as possible
    std::string linkPath;   // also make this symlink to the slave
    Faults faults;
};

// One direction of a serial line at a fixed rate. A byte is through once it
// has been on the wire for a whole byte time, and bytes follow each other on an
// absolute schedule: while the line stays busy, byte n of the run is through at
// start + n x byteTime. Asking late hands over every byte due by then and none
// beyond; a line that fell idle starts a new run when the next byte is ready,
// so idle time earns no burst.
class PacedLine {
public:
    // `baud` 0: every byte is through as soon as it is ready.
    explicit PacedLine(int baud);

    // Queues `bytes`, ready to go on the wire at `readyAt`.
    void push(SimTime readyAt, std::string bytes);
    bool empty() const { return chunks_.empty(); }
    // How many queued bytes are through by `now`.
    std::size_t due(SimTime now) const;
    // When the next queued byte is through (infinity when none is queued).
    SimTime nextAt() const;
    // The first `n` queued bytes, left in the queue.
    std::string peek(std::size_t n) const;
    // Takes the first `n` queued bytes off the line.
    void take(std::size_t n);

private:
    struct Chunk {
        SimTime readyAt;
        std::string bytes;
    };
    double byteTime_;
    std::deque<Chunk> chunks_;
    SimTime runStart_ = 0;   // when the current run of bytes began
    std::size_t runSent_ = 0;  // bytes of that run already through
};

// The line between the host and the net, both directions paced at one rate:
// the host's bytes reach the net each at the moment it is through, and what
// the net sends back queues for the host. Times come from the caller, so a
// test can walk the schedule on a clock of its own.
class Wire {
public:
    Wire(Net& net, int baud);

    // Bytes the host wrote, ready to go on the wire at `readyAt`.
    void fromHost(SimTime readyAt, std::string bytes) { toBoards_.push(readyAt, std::move(bytes)); }
    // Hands the net every host byte that is through by `now`.
    void deliver(SimTime now);
    // When the next host byte reaches the net (infinity when none is queued).
    SimTime nextToNet() const { return toBoards_.nextAt(); }
    // What is on its way to the host.
    PacedLine& toHost() { return toHost_; }
    // Moves the net's clock to `now` unless it has seen later; returns the
    // net's time (it never runs backwards).
    SimTime advance(SimTime now);

private:
    Net& net_;
    bool paced_;
    PacedLine toBoards_, toHost_;
    SimTime netTime_;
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

    // Runs on this thread until stop() or stopSoon(), reading control lines
    // from `controlFd` (a stdin) until it reaches end of file; the net keeps
    // running after that. Replies to control lines go to `reply`.
    void run(int controlFd = -1, std::function<void(const std::string&)> reply = {});
    // Runs on a thread of its own.
    void start();
    void stop();
    // Asks run() to end; safe in a signal handler.
    void stopSoon() noexcept;

    // Hands a control line to the loop (thread-safe); returns the loop's reply
    // (empty when done, else an error text).
    std::string control(const std::string& line);
    // Runs `fn` on the loop's thread with the net, and returns its result.
    std::string withNet(std::function<std::string(Net&)> fn);

    // The simulator's clock, seconds. Replace before start() to drive time by hand.
    std::function<SimTime()> clock;

private:
    struct Request {
        std::function<std::string(Net&)> fn;
        std::string reply;
        bool done = false;
    };

    void openPty();
    void hangUp();
    void serveRequests();

    std::unique_ptr<Net> net_;
    int baud_ = 0;
    int master_ = -1;
    int slave_ = -1;   // kept open so the line survives a client's close
    int wakeRead_ = -1, wakeWrite_ = -1;
    std::string slavePath_;
    std::string linkPath_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    // Requests from other threads wait here; one byte on the wake pipe tells the
    // loop to look. `looping_` is true while a loop may serve them.
    std::mutex requestsMutex_;
    std::condition_variable requestDone_;
    std::deque<Request*> requests_;
    bool looping_ = false;
};

}  // namespace kinvora::sim
