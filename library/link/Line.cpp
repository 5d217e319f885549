#include "Line.h"

#include "LibState.h"
#include "PortHost.h"
#include "kinvora/Error.h"

namespace kinvora::link {

std::string EscapeTraffic(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        switch (c) {
            case '\r': out += "<CR>"; break;
            case '\n': out += "<LF>"; break;
            case '\x03': out += "<^C>"; break;
            case '\x1b': out += "<ESC>"; break;
            default: out += c;
        }
    }
    return out;
}

void RaiseDebugComm(const std::string& request, const std::string& answer) {
    const auto* sink = state().trafficSink;
    if (!sink || !*sink) return;
    std::string req = EscapeTraffic(request);
    std::string ans = EscapeTraffic(answer);
    (*sink)(req, ans);
}

void RaiseEscapedTraffic(std::string request, std::string answer) {
    const auto* sink = state().trafficSink;
    if (sink && *sink) (*sink)(request, answer);
}

bool waitForLine(bool alwaysYield) {
    const Deadline deadline(3.0);
    while (true) {
        if (host().lineFree) return true;
        if (deadline.expired()) return false;
        // A handler may switch the mode during a yield, so it is read anew
        // each time: a pump whose events are not delivered must not be waited on.
        const auto yield = [&] { return alwaysYield || !state().exportMode; };
        if (yield()) yieldOnce();
        // Only a client handler can free the line, so sleep until one runs.
        if (!host().lineFree) waitForEvents(deadline, yield());
    }
}

LineHold::~LineHold() {
    if (taken_ && !keptByError_) host().lineFree = true;
}

int32_t LineHold::take(bool alwaysYield) {
    if (!host().COMPortOpen()) return -1;
    if (!waitForLine(alwaysYield)) return -2;
    // The host may have been destroyed and re-created during the yields.
    host().lineFree = false;
    taken_ = true;
    return host().COMPortOpen() ? 0 : -1;
}

int32_t LineHold::settle(const std::function<bool()>& yield) {
    const double quietFor = host().settleSeconds;
    if (quietFor <= 0) return 0;
    // What is shown of the discarded bytes; all of them are counted.
    constexpr std::size_t kShown = 256;
    // Bytes taken per pass, so a flood cannot keep one pass going.
    constexpr int kChunk = 4096;
    const Deadline limit(3.0);
    Deadline quiet(quietFor);
    std::string shown;
    unsigned long long discarded = 0;
    int32_t result = 0;
    while (!quiet.expired()) {
        if (limit.expired()) {
            result = -2;
            break;
        }
        if (yield()) yieldOnce();
        auto& port = host().port();
        if (!port.isOpen()) {
            result = -1;
            break;
        }
        int taken = 0;
        for (int c; taken < kChunk && (c = port.readByte()) >= 0; ++taken)
            if (shown.size() < kShown) shown += static_cast<char>(c);
        discarded += static_cast<unsigned long long>(taken);
        if (taken > 0) quiet = Deadline(quietFor);
        else if (port.isOpen()) waitForPort(quiet.at() < limit.at() ? quiet : limit, yield());
    }
    // A line still chattering keeps the next frame waiting for quiet too.
    host().settleSeconds = result == -2 ? quietFor : 0;
    if (discarded > 0) {
        state().lateBytesDiscarded += discarded;
        RaiseDebugComm("", shown);
    }
    return result;
}

void LineHold::write(const std::string& bytes) {
    try {
        host().port().clearInput();
        host().port().write(bytes);
    } catch (const Error& e) {
        keptByError_ = true;
        throwTagged(routine_, e);
    }
}

void LineHold::release(const std::string& request, const std::string& answer) {
    host().lineFree = true;
    taken_ = false;
    RaiseDebugComm(request, answer);
}

void throwTagged(const char* routine, const Error& e) {
    throw Error(e.number(), std::string(kProductName) + ":[" + routine + "]", e.description());
}

int32_t readUntilLf(std::string& reply, const Deadline& deadline, const std::function<bool()>& yield,
                    std::size_t longest, Clock::time_point firstLook) {
    while (true) {
        if (yield()) yieldOnce();
        auto& port = host().port();
        if (!port.isOpen()) return -1;
        // What has arrived, in one read: the wait below wakes once per
        // arrival, not once per byte taken.
        const std::size_t room = longest > reply.size() ? longest - reply.size() : 0;
        const bool lf = port.readUpTo(reply, '\n', room) > 0 && reply.back() == '\n';
        if (!lf && reply.size() >= longest) return -4;
        if (deadline.expired()) return -3;
        if (lf) return 0;
        if (Clock::now() < firstLook && firstLook < deadline.at()) waitForEvents(Deadline(firstLook), yield());
        else waitForPort(deadline, yield());
    }
}

}  // namespace kinvora::link
