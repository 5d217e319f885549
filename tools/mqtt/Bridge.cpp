/*
 * Runs the bridge's loop. run opens the serial line, then repeatedly services the broker and
 * drains commands. It reopens a lost line on a back-off and marks every board for a full republish
 * each refresh period. It polls each board whose time has come, then sleeps in poll() on the stop
 * fd and the broker socket. Per-board state decides what publishStatus and publishBoard send:
 * current values, last published values and the answering flag. A broker reconnect or a line loss
 * only clears flags and lets those two resend. The port-lost callback only raises a flag; the loop
 * calls lineLost.
 */
#include "Bridge.h"

#include <poll.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <iostream>

#include "Commands.h"
#include "kinvora/SerialDevices.h"

namespace kinvora::mqtt {

namespace {

// The line back-off runs 1, 2, 4, 8, 10, 10 … seconds.
constexpr auto kLineBackoffMax = std::chrono::seconds(10);
// A board that does not answer costs a time-out per round: ask it again only this often.
constexpr auto kSilentBoardRetry = std::chrono::seconds(5);

// For example 4 Hz gives a period of 250 ms.
Clock::duration periodOf(double hz) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
}

// Rounding up keeps a wake-up from coming just before the deadline. The clamp suits poll()'s
// timeout: a past deadline gives 0, and anything over a minute waits a minute before the loop
// recomputes.
int millisecondsUntil(Clock::time_point when) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60000));
}

}  // namespace

// The milliseconds are kept separately from the whole seconds given to gmtime_r, so 123 ms past a
// second ends the text in ".123Z".
std::string valuePayload(const Json& value, std::chrono::system_clock::time_point when) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    const time_t seconds = static_cast<time_t>(ms / 1000);
    tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000));
    return payloadText(Json{{"value", value}, {"time", text}});
}

// A watch's own rate wins when above zero. `next` starts at now, so the first round polls every
// board.
Bridge::Bridge(Options options, Kinvora& lib, MqttClient& mqtt)
    : options_(std::move(options)), lib_(lib), mqtt_(mqtt) {
    const auto now = Clock::now();
    for (const auto& w : options_.watches) {
        const double hz = w.rateHz > 0 ? w.rateHz : options_.rateHz;
        boards_.push_back(Board{BoardPoller(w), periodOf(hz), now, {}, {}, {}, false, true});
    }
    refreshAt_ = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.refreshSeconds));
    // The flag is checked after library calls in pollBoard, runCommands and run, and lineLost is
    // called from there.
    SetPortLostHandler([this](const std::string& device) {
        lineLostFlag_ = true;
        lostWhy_ = device + " went away";
    });
}

// The handler captures `this`, so it is cleared before the Bridge goes away.
Bridge::~Bridge() { SetPortLostHandler({}); }

std::string Bridge::topic(const std::string& address, const std::string& leaf) const {
    return lineTopic(options_) + "/" + address + "/" + leaf;
}

// A zero timeout makes this a non-blocking check for the stop fd turning readable.
bool Bridge::stopRequested() const {
    pollfd p{stopFd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

void Bridge::openLine() {
    try {
        // A port number of zero or below falls back to port 1.
        lib_.setCOMPort(static_cast<int16_t>(options_.comPort > 0 ? options_.comPort : 1));
        lib_.setCOMSettings(options_.settings);
        lib_.setCOMPortOpen(true);
        lineOpen_ = true;
        lineLostFlag_ = false;
        lineBackoff_ = std::chrono::seconds(1);
        lineState_ = "open";
        lineStatePublished_ = false;
        std::cerr << "kinvora-mqtt: line open on " << PortDevice(lib_.COMPort()) << '\n';
        const auto now = Clock::now();
        // Every board is polled at once after the line opens.
        for (auto& b : boards_) b.next = now;
    } catch (const Error& e) {
        lineLost(e.description());
    }
}

void Bridge::lineLost(const std::string& why) {
    // The port is closed only if it was open; an error on closing is dropped.
    if (lineOpen_) {
        try {
            lib_.setCOMPortOpen(false);
        } catch (const Error&) {
        }
    }
    lineOpen_ = false;
    lineLostFlag_ = false;
    const std::string state = "closed: " + why;
    // Logs and republishes once per distinct reason, not at every retry.
    if (state != lineState_) {  // told once, not at every retry
        lineState_ = state;
        lineStatePublished_ = false;
        std::cerr << "kinvora-mqtt: line " << lineState_ << "; trying again every " << kLineBackoffMax.count()
                  << " s at most\n";
    }
    // The retry uses the current back-off, then doubles it up to kLineBackoffMax.
    lineRetryAt_ = Clock::now() + lineBackoff_;
    lineBackoff_ = std::min<std::chrono::seconds>(lineBackoff_ * 2, kLineBackoffMax);
    // No board can answer now.
    for (auto& b : boards_) {
        // Boards that were answering or unknown get "no answer" republished; a silent board whose
        // status was already sent is not sent again.
        if (b.answering.value_or(true)) b.statusPublished = false;
        b.answering = false;
        publishStatus(b);
    }
}

// Nothing is sent while the state is unknown; a status the broker did not take stays unpublished
// and is tried at the next call.
void Bridge::publishStatus(Board& b) {
    if (b.statusPublished || !b.answering) return;
    b.statusPublished = mqtt_.publish(topic(b.poller.watch().address, "status"), *b.answering ? "ok" : "no answer", 1, true);
}

void Bridge::publishBoard(Board& b) {
    const auto now = std::chrono::system_clock::now();
    for (auto& [q, value] : b.current) {
        if (q->event) continue;
        const auto last = b.published.find(q);
        // Unchanged values are skipped unless a refresh is due; event quantities are never
        // republished here.
        if (!b.refreshDue && last != b.published.end() && last->second == value) continue;
        if (mqtt_.publish(topic(b.poller.watch().address, q->name), valuePayload(value, now), options_.qos,
                          options_.retain))
            b.published[q] = value;
        else b.published.erase(q);  // the bus missed it: send it when it can take it
    }
    // refreshDue stays set while the broker is down, so the refresh is not lost.
    if (mqtt_.connected()) b.refreshDue = false;
}

void Bridge::pollBoard(Board& b, Clock::time_point now) {
    const BoardPoller::Poll p = b.poller.poll(lib_);
    // A poll during which the line went away leaves the board's answering state as it was.
    if (lineLostFlag_) return;  // the loop reports the line; the board is not to blame
    // When the state is unknown, `was` is the opposite of this poll. A first failed poll therefore
    // logs "does not answer", and a first good one logs nothing.
    const bool was = b.answering.value_or(!p.answered);
    // Status is resent on the first poll and on every change.
    if (!b.answering || was != p.answered) b.statusPublished = false;
    b.answering = p.answered;
    if (p.answered) {
        const auto when = std::chrono::system_clock::now();
        for (const auto& r : p.values) {
            if (r.quantity->event) {
                // Something was taken from the board: publish it now, once.
                if (r.value.is_string() && !r.value.get<std::string>().empty())
                    mqtt_.publish(topic(b.poller.watch().address, r.quantity->name), valuePayload(r.value, when),
                                  options_.qos, false);
                continue;
            }
            b.current[r.quantity] = r.value;
        }
        publishBoard(b);
    } else if (was) {
        std::cerr << "kinvora-mqtt: board " << b.poller.watch().address << " does not answer (" << p.code << ")\n";
    }
    publishStatus(b);
    // Fixed rate without drift; a round that ran late starts the schedule anew.
    const auto period = p.answered ? b.period : std::max<Clock::duration>(b.period, kSilentBoardRetry);
    // With next at 10.00 s and a 0.25 s period, next becomes 10.25 s; if now is already 10.40 s,
    // next becomes 10.65 s.
    b.next += period;
    if (b.next <= now) b.next = now + period;
}

// On each (re)connect the retained "online" is published, command topics are subscribed, and all
// statuses and values are forced out again.
void Bridge::onConnected() {
    const std::string root = lineTopic(options_);
    mqtt_.publish(root + "/status", "online", 1, true);
    mqtt_.subscribe(root + "/+/cmd/+", 1);
    lineStatePublished_ = false;
    for (auto& b : boards_) {
        b.statusPublished = false;
        b.refreshDue = true;
        publishStatus(b);
        publishBoard(b);
    }
}

void Bridge::serviceBroker() {
    mqtt_.service();
    if (mqtt_.takeConnected()) onConnected();
    // The device state is retained and retried at every service until the broker accepts it.
    if (!lineStatePublished_ && !lineState_.empty())
        lineStatePublished_ = mqtt_.publish(lineTopic(options_) + "/device", lineState_, 1, true);
}

void Bridge::runCommands() {
    const std::string root = lineTopic(options_) + "/";
    while (!mqtt_.inbox().empty()) {
        // The message is moved out before pop_front so it outlives its queue entry.
        const Message m = std::move(mqtt_.inbox().front());
        mqtt_.inbox().pop_front();
        // kinvora/NAME/ADDRESS/cmd/METHOD
        if (m.topic.compare(0, root.size(), root) != 0) continue;
        const std::string rest = m.topic.substr(root.size());
        const auto slash = rest.find('/');
        // For rest "B/cmd/M", slash is 1, the address is "B" and the method is "M".
        if (slash == std::string::npos || rest.compare(slash, 5, "/cmd/") != 0) continue;
        const std::string address = rest.substr(0, slash);
        const std::string method = rest.substr(slash + 5);
        Json answer;
        // The address must be exactly one character before any method is run.
        if (!options_.allowCommands) answer = commandsOff();
        else if (address.size() != 1) answer = Json{{"error", "'" + address + "' is not a board address (one character, A to z)"}};
        else answer = runCommand(lib_, address, method, m.payload);
        // A command can lose the line just as a poll can.
        if (lineLostFlag_) lineLost(lostWhy_);
        const std::string text = payloadText(answer);
        const bool correlated = m.correlation.has_value();
        // The answer always goes to topic + "/result", and also to a differing response topic. The
        // correlation data is passed on when the request carried any.
        mqtt_.publish(m.topic + "/result", text, 1, false, m.correlation.value_or(""), correlated);
        if (!m.responseTopic.empty() && m.responseTopic != m.topic + "/result")
            mqtt_.publish(m.responseTopic, text, 1, false, m.correlation.value_or(""), correlated);
        // The broker is serviced after each command, so a burst of commands does not stall it.
        serviceBroker();
    }
}

int Bridge::run(int stopFd) {
    stopFd_ = stopFd;
    openLine();
    while (!stopRequested()) {
        serviceBroker();
        runCommands();
        auto now = Clock::now();
        // The line is reopened once its back-off time has passed.
        if (!lineOpen_ && now >= lineRetryAt_) openLine();
        if (lineOpen_ && options_.refreshSeconds > 0 && now >= refreshAt_) {
            for (auto& b : boards_) b.refreshDue = true;
            refreshAt_ = now + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(options_.refreshSeconds));
        }
        for (auto& b : boards_) {
            // Stops the round if a poll closed the line or a stop arrived.
            if (!lineOpen_ || stopRequested()) break;
            now = Clock::now();
            if (now < b.next) continue;
            pollBoard(b, now);
            if (lineLostFlag_) lineLost(lostWhy_);
            serviceBroker();
            runCommands();
        }
        // Sleep until the next poll, reconnect, keep-alive or signal.
        Clock::time_point wake = mqtt_.nextDue();
        if (lineOpen_)
            for (const auto& b : boards_) wake = std::min(wake, b.next);
        else wake = std::min(wake, lineRetryAt_);
        pollfd fds[2] = {{stopFd_, POLLIN, 0}, {mqtt_.fd(), static_cast<short>(POLLIN | (mqtt_.wantWrite() ? POLLOUT : 0)), 0}};
        ::poll(fds, fds[1].fd >= 0 ? 2 : 1, millisecondsUntil(wake));
    }
    // Sends the "offline" status with up to 2 s to flush, then disconnects.
    mqtt_.close(lineTopic(options_) + "/status", "offline", std::chrono::seconds(2));
    if (lineOpen_) lib_.setCOMPortOpen(false);
    std::cerr << "kinvora-mqtt: stopped\n";
    return 0;
}

}  // namespace kinvora::mqtt
