#pragma once
// The client's end of a line shared through kinvora-gateway. It is no byte
// line: the transaction, the resets and the scan each go to the gateway whole,
// which runs them on its own port with the same routines, and the outcome
// comes back. So this is the one place where "kinvora://SOCKET" differs from
// a local device; the routines of Transaction.cpp and NetReset.cpp hand over
// to it when the port is one.
#include <cstdint>
#include <memory>
#include <string>

#include "GatewayWire.h"
#include "RawLine.h"
#include "kinvora/ProgressObject.h"

namespace kinvora::link {

inline constexpr const char* kGatewayScheme = "kinvora://";

class GatewayLine final : public RawLine {
public:
    // Connects to the gateway's socket and greets it. Throws Error
    // (kInvalidPortNumber) when no gateway answers there or we may not use it.
    explicit GatewayLine(const std::string& device);
    ~GatewayLine() override;

    // Open from the client's side as long as it is not closed: a gateway that
    // went away is reached again at the next request.
    bool isOpen() const override { return open_; }
    int fd() const override { return fd_; }
    void close() override;
    // Not a byte line: nothing to clear, read or write byte by byte.
    void clearInput() override {}
    void write(const std::string& text) override;
    int readByte() override { return -1; }
    GatewayLine* gateway() override { return this; }

    // A new request number.
    uint32_t nextSeq() { return ++seq_; }
    // Sends `request` (numbered `seq`) and waits for its outcome up to
    // `longest` seconds, yielding to the client's events when `yield`. Progress
    // of a scan goes to `progress`; a stop-scan request of the client goes to
    // the gateway. With the gateway gone (and not back at once) the outcome is
    // -1 with one empty exchange; beyond `longest` it is -3. A run-time error
    // on the gateway's line is raised here as it was raised there.
    wire::Outcome run(uint32_t seq, const std::string& request, double longest, bool yield,
                      ProgressObject* progress = nullptr);

private:
    void connect();
    void drop();
    bool sendAll(const std::string& bytes);
    // Reads what has arrived into the splitter; false when the gateway hung up.
    bool receive();

    std::string device_, socketPath_;
    bool open_ = false;
    int fd_ = -1;
    uint32_t seq_ = 0;
    uint32_t clientNumber_ = 0;
    bool watching_ = false;
    wire::Splitter in_;
};

bool isGatewayDevice(const std::string& device);

// The port's gateway when the port is a shared line, else nullptr.
GatewayLine* gatewayLine();

}  // namespace kinvora::link
