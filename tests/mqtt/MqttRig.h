#pragma once
// What the bridge tests and the benchmark share: Debian's mosquitto on a free
// loopback port, kinvora-mqtt as a process of its own, and a subscriber that
// keeps every message it receives and lets a test wait for one.
#include <fcntl.h>
#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Ser2netProcess.h"  // freeTcpPort, listening

namespace kinvora::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The mosquitto program, or empty when it is not installed.
inline std::string findMosquitto() {
    for (const char* p : {"/usr/sbin/mosquitto", "/usr/bin/mosquitto", "/usr/local/sbin/mosquitto"})
        if (::access(p, X_OK) == 0) return p;
    return {};
}

// A scratch folder removed with the object.
class TempDir {
public:
    TempDir() {
        static int runs = 0;
        path = fs::temp_directory_path() /
               ("kinvora-mqtt-test-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// A child process with its output in a file; killed with the object.
class Child {
public:
    Child() = default;
    Child(const std::vector<std::string>& argv, const fs::path& log) { start(argv, log); }
    ~Child() { kill(SIGKILL); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // `input`: the child's standard input (default /dev/null).
    void start(const std::vector<std::string>& argv, const fs::path& log, int input = -1) {
        log_ = log;
        pid_ = ::fork();
        if (pid_ == 0) {
            int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::dup2(input >= 0 ? input : ::open("/dev/null", O_RDONLY), 0);
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
    }
    // Sends `signal` and waits up to `within` for the end; -1 when it did not end.
    int kill(int signal, std::chrono::milliseconds within = 5000ms) {
        if (pid_ <= 0) return -1;
        ::kill(pid_, signal);
        const auto until = std::chrono::steady_clock::now() + within;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                pid_ = -1;
                return -1;
            }
            std::this_thread::sleep_for(10ms);
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    pid_t pid() const { return pid_; }
    std::string log() const {
        std::ifstream in(log_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    pid_t pid_ = -1;
    fs::path log_;
};

// mosquitto on 127.0.0.1 at a free port, anonymous, in memory only.
class Broker {
public:
    explicit Broker(const fs::path& dir) : dir_(dir), port(freeTcpPort()) {
        std::ofstream(dir_ / "mosquitto.conf") << "listener " << port << " 127.0.0.1\nallow_anonymous true\n"
                                               << "persistence false\n";
    }
    bool start() {
        child_.start({findMosquitto(), "-c", (dir_ / "mosquitto.conf").string()}, dir_ / "mosquitto.log");
        // A start-up wait for the listening socket, not a measurement.
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!listening(port) && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(20ms);
        return listening(port);
    }
    void stop() { child_.kill(SIGKILL); }
    std::string address() const { return "127.0.0.1:" + std::to_string(port); }

private:
    fs::path dir_;
    Child child_;

public:
    int port;
};

struct Received {
    std::string topic, payload;
    bool retained = false;
    std::optional<std::string> correlation;
    std::chrono::steady_clock::time_point at;
};

// An MQTT 5 client on its own network thread that keeps every message of its subscriptions.
class Subscriber {
public:
    explicit Subscriber(int port, const std::string& pattern = "kinvora/#") {
        mosquitto_lib_init();
        static int n = 0;
        const std::string id = "kinvora-test-" + std::to_string(::getpid()) + "-" + std::to_string(++n);
        mosq_ = mosquitto_new(id.c_str(), true, this);
        mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
        mosquitto_connect_v5_callback_set(mosq_, [](mosquitto* m, void* self, int rc, int, const mosquitto_property*) {
            auto* s = static_cast<Subscriber*>(self);
            if (rc == 0) mosquitto_subscribe(m, nullptr, s->pattern_.c_str(), 1);
        });
        mosquitto_subscribe_v5_callback_set(mosq_, [](mosquitto*, void* self, int, int, const int*,
                                                       const mosquitto_property*) {
            auto* s = static_cast<Subscriber*>(self);
            std::lock_guard lock(s->mutex_);
            s->subscribed_ = true;
            s->changed_.notify_all();
        });
        mosquitto_message_v5_callback_set(mosq_, [](mosquitto*, void* self, const mosquitto_message* m,
                                                     const mosquitto_property* props) {
            auto* s = static_cast<Subscriber*>(self);
            Received r;
            r.topic = m->topic;
            if (m->payloadlen > 0) r.payload.assign(static_cast<const char*>(m->payload), m->payloadlen);
            r.retained = m->retain;
            void* data = nullptr;
            uint16_t length = 0;
            if (mosquitto_property_read_binary(props, MQTT_PROP_CORRELATION_DATA, &data, &length, false)) {
                r.correlation = std::string(static_cast<const char*>(data), length);
                std::free(data);
            }
            r.at = std::chrono::steady_clock::now();
            std::lock_guard lock(s->mutex_);
            s->messages_.push_back(std::move(r));
            s->changed_.notify_all();
        });
        pattern_ = pattern;
        mosquitto_connect_async(mosq_, "127.0.0.1", port, 30);
        mosquitto_loop_start(mosq_);
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 10s, [&] { return subscribed_; });
    }
    ~Subscriber() {
        mosquitto_disconnect(mosq_);
        mosquitto_loop_stop(mosq_, true);
        mosquitto_destroy(mosq_);
    }
    bool subscribed() {
        std::lock_guard lock(mutex_);
        return subscribed_;
    }

    // How many messages have come so far: a mark to wait from.
    std::size_t mark() {
        std::lock_guard lock(mutex_);
        return messages_.size();
    }
    // The first message from `from` on that satisfies `match`, waiting up to `within`.
    std::optional<Received> waitFor(const std::function<bool(const Received&)>& match,
                                    std::chrono::milliseconds within = 10000ms, std::size_t from = 0) {
        std::unique_lock lock(mutex_);
        std::optional<Received> found;
        changed_.wait_for(lock, within, [&] {
            for (std::size_t i = from; i < messages_.size(); ++i)
                if (match(messages_[i])) {
                    found = messages_[i];
                    return true;
                }
            return false;
        });
        return found;
    }
    // The first message on `topic` from `from` on.
    std::optional<Received> waitOn(const std::string& topic, std::chrono::milliseconds within = 10000ms,
                                   std::size_t from = 0) {
        return waitFor([&](const Received& r) { return r.topic == topic; }, within, from);
    }
    std::vector<Received> messages(std::size_t from = 0) {
        std::lock_guard lock(mutex_);
        return {messages_.begin() + static_cast<long>(std::min(from, messages_.size())), messages_.end()};
    }

    // Publishes with QoS 1; MQTT 5 response topic and correlation data when given.
    void publish(const std::string& topic, const std::string& payload, const std::string& responseTopic = {},
                 const std::string& correlation = {}) {
        mosquitto_property* props = nullptr;
        if (!responseTopic.empty()) mosquitto_property_add_string(&props, MQTT_PROP_RESPONSE_TOPIC, responseTopic.c_str());
        if (!correlation.empty())
            mosquitto_property_add_binary(&props, MQTT_PROP_CORRELATION_DATA, correlation.data(),
                                          static_cast<uint16_t>(correlation.size()));
        mosquitto_publish_v5(mosq_, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), 1, false,
                             props);
        mosquitto_property_free_all(&props);
    }

private:
    mosquitto* mosq_ = nullptr;
    std::string pattern_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool subscribed_ = false;
    std::vector<Received> messages_;
};

}  // namespace kinvora::test
