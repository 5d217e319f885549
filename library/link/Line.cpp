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

int32_t LineHold::take(bool alwaysYield) {
    if (!host().COMPortOpen()) return -1;
    if (!waitForLine(alwaysYield)) return -2;
    // The host may have been destroyed and re-created during the yields.
    host().lineFree = false;
    return host().COMPortOpen() ? 0 : -1;
}

void LineHold::write(const std::string& bytes) {
    passTagged(routine_, [&] {
        host().port().clearInput();
        host().port().write(bytes);
    });
}

void LineHold::release(const std::string& request, const std::string& answer) {
    host().lineFree = true;
    RaiseDebugComm(request, answer);
}

void throwTagged(const char* routine, const Error& e) {
    throw Error(e.number(), std::string(kProductName) + ":[" + routine + "]", e.description());
}

int32_t readUntilLf(std::string& reply, const Deadline& deadline, const std::function<bool()>& yield) {
    while (true) {
        if (yield()) yieldOnce();
        auto& port = host().port();
        if (!port.isOpen()) return -1;
        const int c = port.readByte();
        if (c >= 0) reply += static_cast<char>(c);
        if (deadline.expired()) return -3;
        if (c == '\n') return 0;
        if (c < 0) waitForPort(deadline, yield());
    }
}

}  // namespace kinvora::link
