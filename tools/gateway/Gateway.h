#pragma once
// kinvora-gateway's server: one serial line (the library's port 1), programs
// on a unix socket, and their requests run on the line one whole routine at a
// time, each program in its turn.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GatewayWire.h"
#include "LibState.h"
#include "kinvora/EventPump.h"

namespace kinvora::gateway {

namespace wire = link::wire;

struct Request {
    wire::Kind kind = wire::Kind::Send;
    uint32_t seq = 0;
    std::string frame;  // Send: LF included; Reset232: the first address
    bool waitAnswer = true;
    float timeout = 3;
    Clock::time_point arrived;
};

// Thrown out of the library's wait when nobody wants the running routine any
// more; the line is freed on the way out (LineHold).
struct RunAbandoned {};

struct Client {
    uint32_t number = 0;
    int fd = -1;
    std::string program;
    bool greeted = false;
    bool watching = false;
    wire::Splitter in;
    std::string out;
    std::deque<Request> requests;
    // Set where hanging up at once would pull the client from under its
    // caller; the next reap() hangs up.
    std::string dropReason;
    bool dropped = false;
};

// While a routine runs, the library waits through this pump: the gateway then
// takes in new programs and requests and answers "busy" to those that waited
// too long, but never starts a second routine.
class Gateway final : public EventPump {
public:
    // `listenFd`: the socket (ListenSocket.h); `stopFd`: readable once the
    // gateway should end. The port must be set up as port 1 of the library.
    Gateway(int listenFd, int stopFd, std::string device);
    ~Gateway() override;

    // Serves until `stopFd` is readable. The port is opened here, and reopened
    // when it was lost and the device is back.
    void serve();

    void deliverPending() override;
    void waitUntil(int fd, Clock::time_point deadline) override;

private:
    // One poll over the stop pipe, the socket, the programs and `portFd` (if
    // >= 0), then every event handled.
    void pollOnce(int portFd, int timeoutMs);
    void accept();
    void receive(Client& client);
    // False when the message was malformed (the client is then gone).
    bool handle(Client& client, std::string body);
    void hangUp(uint32_t number, const std::string& why);
    // Marks `client` to be hung up on at the next reap().
    void drop(Client& client, const std::string& why);
    void reap();
    void send(Client& client, const std::string& message);
    void flush(Client& client);
    // Requests that found the line busy for 3 s get -2.
    void expireWaiting();
    int msUntilExpiry() const;
    void queue(Client& client, Request request);
    void runNextTurn();
    wire::Outcome execute(const Request& request);
    void reopenPort();
    void drainIdlePort();
    void onTraffic(std::string& request, std::string& answer);

    int listenFd_, stopFd_;
    std::string device_;
    bool stopping_ = false;
    uint32_t nextNumber_ = 0;
    std::map<uint32_t, std::unique_ptr<Client>> clients_;
    std::deque<uint32_t> turns_;  // programs with a request waiting, in the order they are served
    // The routine on the line.
    uint32_t running_ = 0;
    // The running routine's program went away, or the gateway is stopping:
    // the routine is given up at its next wait.
    bool abandon_ = false;
    uint32_t runningSeq_ = 0;
    std::string runningProgram_;
    std::vector<wire::Exchange> traffic_;
    link::TrafficSink sink_;
    Clock::time_point nextReopen_{};
    Clock::time_point lastLook_{};
    bool portWasOpen_ = false;

    friend class ProgressRelay;
};

}  // namespace kinvora::gateway
