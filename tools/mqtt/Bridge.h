#pragma once
// The bridge's loop, on one thread: polls each watched board at its rate,
// publishes what changed (and everything every refresh period and after each
// reconnect), answers commands between polls, keeps the line and the broker
// connected, and sleeps in poll() until the next thing is due.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BoardPoller.h"
#include "MqttClient.h"
#include "Options.h"

namespace kinvora::mqtt {

class Bridge {
public:
    Bridge(Options options, Kinvora& lib, MqttClient& mqtt);
    ~Bridge();

    // Runs until `stopFd` (a signalfd, or a pipe in tests) turns readable; then
    // publishes "offline" and disconnects. Returns the exit code.
    int run(int stopFd);

private:
    struct Board {
        BoardPoller poller;
        Clock::duration period;
        Clock::time_point next;
        std::map<const Quantity*, Json> published;  // the last value the bus has of each
        std::map<const Quantity*, Json> current;
        std::optional<bool> answering;              // unknown until the first poll
        bool statusPublished = false;
        bool refreshDue = true;
    };

    void openLine();
    void lineLost(const std::string& why);
    void pollBoard(Board& b, Clock::time_point now);
    void publishBoard(Board& b);
    void publishStatus(Board& b);
    void onConnected();
    void runCommands();
    void serviceBroker();
    bool stopRequested() const;

    std::string topic(const std::string& address, const std::string& leaf) const;

    Options options_;
    Kinvora& lib_;
    MqttClient& mqtt_;
    std::vector<Board> boards_;
    bool lineOpen_ = false;
    bool lineLostFlag_ = false;   // set by the library's port-lost handler
    std::string lostWhy_;
    std::string lineState_;       // what kinvora/NAME/device says
    bool lineStatePublished_ = false;
    Clock::time_point lineRetryAt_{};
    std::chrono::seconds lineBackoff_{1};
    Clock::time_point refreshAt_{};
    int stopFd_ = -1;
};

// A JSON payload of a value and the time it was read (UTC, milliseconds).
std::string valuePayload(const Json& value, std::chrono::system_clock::time_point when);

}  // namespace kinvora::mqtt
