/*
 * Wraps libmosquitto so that one thread drives it from its own poll loop instead of the library's
 * loop thread. The constructor sets up the client, its will, credentials, TLS and the MQTT 5
 * callbacks, passing `this` as the userdata those static callbacks cast back to. service() either
 * starts a connection when retryAt_ has passed or pumps mosquitto_loop, and the callbacks it
 * triggers update connected_, backoff_, inbox_ and ackedMid_. publish() and subscribe() refuse
 * while no CONNACK has been accepted. close() publishes one last retained message, waits for its
 * acknowledgement and then sends DISCONNECT.
 */
#include "MqttClient.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <poll.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <mutex>
#include <stdexcept>

namespace kinvora::mqtt {

namespace {

// call_once makes mosquitto_lib_init run only once per process, however many clients are built.
void libraryInit() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// A socket with something to read, without waiting.
bool readable(int fd) {
    // mosquitto_socket gives -1 while there is no connection, so there is nothing to poll.
    if (fd < 0) return false;
    pollfd p{fd, POLLIN, 0};
    // A timeout of 0 only checks. A hang-up or error counts as readable so that the next
    // mosquitto_loop sees it and fires onDisconnect.
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

}  // namespace

std::string MqttClient::describe(int code) {
    // MOSQ_ERR_ERRNO means the detail is in errno, so errno must be read before any other call can
    // change it.
    if (code == MOSQ_ERR_ERRNO) return std::strerror(errno);
    return mosquitto_strerror(code);
}

MqttClient::MqttClient(BrokerOptions options, std::string willTopic, std::string willPayload)
    : options_(std::move(options)) {
    libraryInit();
    // Clean session is requested, and `this` becomes the userdata every callback casts back to.
    mosq_ = mosquitto_new(options_.clientId.empty() ? nullptr : options_.clientId.c_str(), true, this);
    if (!mosq_) throw std::runtime_error("cannot create the MQTT client: " + describe(MOSQ_ERR_ERRNO));
    // MQTT 5 must be set before connecting: the correlation data and response topic handled in
    // publish() and onMessage are MQTT 5 properties.
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    // The will is sent at QoS 1 and retained, so a subscriber that joins later still sees the last
    // word.
    mosquitto_will_set(mosq_, willTopic.c_str(), static_cast<int>(willPayload.size()), willPayload.data(), 1, true);
    if (!options_.username.empty())
        mosquitto_username_pw_set(mosq_, options_.username.c_str(),
                                  options_.password.empty() ? nullptr : options_.password.c_str());
    // TLS is switched on only by a CA file or folder; the client certificate and key stay
    // optional.
    if (!options_.cafile.empty() || !options_.capath.empty()) {
        const auto opt = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
        const int rc = mosquitto_tls_set(mosq_, opt(options_.cafile), opt(options_.capath), opt(options_.certfile),
                                         opt(options_.keyfile), nullptr);
        // The destructor does not run when a constructor throws, so the handle is destroyed here.
        if (rc != MOSQ_ERR_SUCCESS) {
            mosquitto_destroy(mosq_);
            throw std::runtime_error("TLS files not usable (" + describe(rc) +
                                     "): check --cafile/--capath, --certfile and --keyfile");
        }
        mosquitto_tls_insecure_set(mosq_, options_.tlsInsecure);
    }
    mosquitto_connect_v5_callback_set(mosq_, &MqttClient::onConnect);
    mosquitto_disconnect_v5_callback_set(mosq_, &MqttClient::onDisconnect);
    mosquitto_message_v5_callback_set(mosq_, &MqttClient::onMessage);
    mosquitto_publish_v5_callback_set(mosq_, &MqttClient::onPublish);
    // Set to now so the first service() tries to connect at once.
    retryAt_ = Clock::now();
}

MqttClient::~MqttClient() { mosquitto_destroy(mosq_); }

std::string MqttClient::where() const { return "broker " + options_.host + ":" + std::to_string(options_.port); }

int MqttClient::fd() const { return mosquitto_socket(mosq_); }

bool MqttClient::wantWrite() const { return fd() >= 0 && mosquitto_want_write(mosq_); }

// While connected, service() is due a second after its last pass so mosquitto_loop can send
// keep-alive pings. Without a socket, it is due at the scheduled retry.
Clock::time_point MqttClient::nextDue() const {
    // The keep-alive is looked after once a second; a reconnect when it is due.
    if (fd() >= 0) return lastMisc_ + std::chrono::seconds(1);
    return retryAt_;
}

bool MqttClient::takeConnected() {
    const bool news = connectedNews_;
    connectedNews_ = false;
    return news;
}

// The first try passes host, port and keep-alive; later tries use reconnect.
void MqttClient::attempt() {
    const int rc = started_ ? mosquitto_reconnect_async(mosq_)
                            : mosquitto_connect_async(mosq_, options_.host.c_str(), options_.port, options_.keepalive);
    started_ = true;
    // A failure that is seen at once is handled like a lost connection: it is logged and a retry
    // is scheduled.
    if (rc != MOSQ_ERR_SUCCESS) lost(describe(rc));
}

void MqttClient::lost(const std::string& why) {
    connected_ = false;
    retryAt_ = Clock::now() + backoff_;
    std::cerr << "kinvora-mqtt: " << where() << ": " << why << "; trying again in " << backoff_.count() << " s\n";
    // The wait doubles after each use, up to reconnectMax. With 30 s the waits run 1, 2, 4, 8, 16,
    // 30, 30 (32 is capped to 30). The max with 1 s keeps a zero reconnectMax from making the wait
    // 0. onConnect resets it to 1 s.
    backoff_ = std::min(backoff_ * 2, std::max(options_.reconnectMax, std::chrono::seconds(1)));
}

void MqttClient::service() {
    const auto now = Clock::now();
    // Without a socket there is only the reconnect to do, and only once it is due.
    if (fd() < 0) {
        if (now >= retryAt_) attempt();
        return;
    }
    // One packet per pass of mosquitto_loop: go on while the socket has more.
    for (int i = 0; i < 64 && fd() >= 0; ++i) {
        mosquitto_loop(mosq_, 0, 1);
        if (!readable(fd())) break;
    }
    // nextDue() counts its one second from this.
    lastMisc_ = now;
}

bool MqttClient::publish(const std::string& topic, const std::string& payload, int qos, bool retain,
                         const std::string& correlation, bool withCorrelation) {
    // Nothing is queued while disconnected: the message is lost, not delayed.
    if (!connected_) return false;
    mosquitto_property* props = nullptr;
    if (withCorrelation)
        mosquitto_property_add_binary(&props, MQTT_PROP_CORRELATION_DATA, correlation.data(),
                                      static_cast<uint16_t>(correlation.size()));
    int mid = 0;
    const int rc = mosquitto_publish_v5(mosq_, &mid, topic.c_str(), static_cast<int>(payload.size()), payload.data(),
                                        qos, retain, props);
    // The property list is freed whether or not the publish succeeded.
    mosquitto_property_free_all(&props);
    // Kept so that close() can wait for the acknowledgement of its own message.
    if (rc == MOSQ_ERR_SUCCESS) lastMid_ = mid;
    return rc == MOSQ_ERR_SUCCESS;
}

bool MqttClient::subscribe(const std::string& pattern, int qos) {
    return connected_ && mosquitto_subscribe(mosq_, nullptr, pattern.c_str(), qos) == MOSQ_ERR_SUCCESS;
}

void MqttClient::close(const std::string& topic, const std::string& payload, std::chrono::milliseconds within) {
    if (!connected_) return;
    const auto deadline = Clock::now() + within;
    // QoS 1, so onPublish reports this message's mid once the broker acknowledges it. ackedMid_
    // starts at -2 and lastMid_ at -1, so they cannot match before any publish.
    if (publish(topic, payload, 1, true)) {
        const int mid = lastMid_;
        while (connected_ && ackedMid_ != mid && Clock::now() < deadline) {
            // Waits up to 50 ms for the socket, then lets service() read the acknowledgement.
            pollfd p{fd(), static_cast<short>(POLLIN | (wantWrite() ? POLLOUT : 0)), 0};
            ::poll(&p, 1, 50);
            service();
        }
    }
    // Set before disconnecting so that onDisconnect neither logs a loss nor schedules a reconnect.
    closing_ = true;
    // A clean DISCONNECT makes the broker drop the will, so the retained message published above
    // stays in place of "offline".
    mosquitto_disconnect(mosq_);
    // The DISCONNECT goes out with the next write.
    while (fd() >= 0 && wantWrite() && Clock::now() < deadline) {
        pollfd p{fd(), POLLOUT, 0};
        ::poll(&p, 1, 50);
        mosquitto_loop_write(mosq_, 1);
    }
    // Cleared here too, in case the deadline passed before onDisconnect ran.
    connected_ = false;
}

void MqttClient::onConnect(mosquitto*, void* self, int rc, int, const mosquitto_property*) {
    auto* c = static_cast<MqttClient*>(self);
    // A nonzero rc is the CONNACK reason code; lost() logs it and schedules the retry.
    if (rc != 0) {
        c->lost(std::string("connection refused: ") + mosquitto_reason_string(rc));
        return;
    }
    std::cerr << "kinvora-mqtt: connected to " << c->where() << '\n';
    c->connected_ = true;
    // takeConnected() consumes this, so the caller subscribes and publishes its state again after
    // every reconnect.
    c->connectedNews_ = true;
    c->backoff_ = std::chrono::seconds(1);
}

void MqttClient::onDisconnect(mosquitto*, void* self, int rc, const mosquitto_property*) {
    auto* c = static_cast<MqttClient*>(self);
    const bool was = c->connected_;
    c->connected_ = false;
    if (c->closing_) return;
    // A refused CONNECT has already scheduled its retry.
    if (was || c->retryAt_ <= Clock::now()) c->lost(rc == 0 ? "disconnected" : "connection lost (" + describe(rc) + ")");
}

void MqttClient::onMessage(mosquitto*, void* self, const mosquitto_message* m, const mosquitto_property* props) {
    auto* c = static_cast<MqttClient*>(self);
    Message msg;
    msg.topic = m->topic ? m->topic : "";
    // An empty payload leaves msg.payload empty.
    if (m->payload && m->payloadlen > 0) msg.payload.assign(static_cast<const char*>(m->payload), m->payloadlen);
    char* response = nullptr;
    // The library hands back its own allocated copy, which is freed once it has been copied into
    // the Message.
    if (mosquitto_property_read_string(props, MQTT_PROP_RESPONSE_TOPIC, &response, false)) {
        msg.responseTopic = response;
        std::free(response);
    }
    void* data = nullptr;
    uint16_t length = 0;
    if (mosquitto_property_read_binary(props, MQTT_PROP_CORRELATION_DATA, &data, &length, false)) {
        // Set only when the property is present, so empty correlation data stays distinct from
        // none.
        msg.correlation = std::string(static_cast<const char*>(data), length);
        std::free(data);
    }
    // Queued for the owner, who drains inbox() after service().
    c->inbox_.push_back(std::move(msg));
}

void MqttClient::onPublish(mosquitto*, void* self, int mid, int, const mosquitto_property*) {
    // Only the latest acknowledged mid is kept; close() compares it with the mid of its own
    // message.
    static_cast<MqttClient*>(self)->ackedMid_ = mid;
}

}  // namespace kinvora::mqtt
