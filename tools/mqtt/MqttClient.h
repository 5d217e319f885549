#pragma once
// libmosquitto driven from the bridge's own poll() loop on one thread: the
// bridge waits on fd() with its other descriptors and calls service() when
// the socket is ready or a deadline passes. A lost connection is retried
// with a back-off of 1 s doubling up to `reconnectMax`; the polling of the
// boards never waits for the broker.
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>

struct mosquitto;
struct mosquitto_message;
typedef struct mqtt5__property mosquitto_property;

namespace kinvora::mqtt {

using Clock = std::chrono::steady_clock;

struct BrokerOptions {
    std::string host = "localhost";
    int port = 1883;
    std::string clientId;
    std::string username, password;
    std::string cafile, capath, certfile, keyfile;  // TLS when cafile or capath is set
    bool tlsInsecure = false;                       // no check of the broker's host name
    int keepalive = 60;                             // seconds
    std::chrono::seconds reconnectMax{30};
};

struct Message {
    std::string topic;
    std::string payload;
    std::string responseTopic;  // MQTT 5, empty when not sent
    std::optional<std::string> correlation;
};

class MqttClient {
public:
    // The will (`willTopic` "offline", retained) is what the broker tells
    // the bus when this client goes away without saying so.
    MqttClient(BrokerOptions options, std::string willTopic, std::string willPayload);
    ~MqttClient();
    MqttClient(const MqttClient&) = delete;
    MqttClient& operator=(const MqttClient&) = delete;

    // The socket to wait on (-1 while not connected) and whether to wait for writing too.
    int fd() const;
    bool wantWrite() const;
    // When service() has work to do without the socket (keep-alive, a reconnect).
    Clock::time_point nextDue() const;
    // Reads and writes what the socket allows, keeps the connection alive and
    // reconnects when due. Never blocks (a host name is looked up, though).
    void service();

    bool connected() const { return connected_; }
    // Set once per successful connection: the caller subscribes and publishes
    // its state anew. Cleared by the call.
    bool takeConnected();
    // Messages received on the subscriptions, oldest first.
    std::deque<Message>& inbox() { return inbox_; }

    // False when there is no connection (the message is dropped) or the
    // client refuses it.
    bool publish(const std::string& topic, const std::string& payload, int qos, bool retain,
                 const std::string& correlation = {}, bool withCorrelation = false);
    bool subscribe(const std::string& pattern, int qos);

    // Publishes `topic` `payload` retained and disconnects cleanly (the will
    // is not sent), waiting up to `within` for the broker to take it.
    void close(const std::string& topic, const std::string& payload, std::chrono::milliseconds within);

    // What the last connection attempt or loss said, for the log.
    static std::string describe(int mosquittoCode);

private:
    static void onConnect(mosquitto*, void* self, int rc, int flags, const mosquitto_property*);
    static void onDisconnect(mosquitto*, void* self, int rc, const mosquitto_property*);
    static void onMessage(mosquitto*, void* self, const mosquitto_message*, const mosquitto_property*);
    static void onPublish(mosquitto*, void* self, int mid, int rc, const mosquitto_property*);

    void attempt();
    void lost(const std::string& why);
    std::string where() const;

    BrokerOptions options_;
    mosquitto* mosq_ = nullptr;
    bool started_ = false;     // a first connect was tried
    bool connected_ = false;   // CONNACK accepted
    bool connectedNews_ = false;
    bool closing_ = false;     // close() said goodbye: no reconnect
    Clock::time_point retryAt_{};
    std::chrono::seconds backoff_{1};
    Clock::time_point lastMisc_{};
    int lastMid_ = -1, ackedMid_ = -2;
    std::string lastComplaint_;
    std::deque<Message> inbox_;
};

}  // namespace kinvora::mqtt
