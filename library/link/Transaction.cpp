#include "Transaction.h"

#include "LibState.h"
#include "PortHost.h"

namespace kinvora::link {

void pollUntil(int fd, Clock::time_point deadline);

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void yieldOnce() {
    if (auto* pump = eventPump()) pump->deliverPending();
}

void waitForPort(Clock::time_point deadline, bool withEvents) {
    int fd = host().port().fd();
    if (fd < 0) return;  // closed meanwhile: the caller sees it at once
    if (withEvents && eventPump()) eventPump()->waitUntil(fd, deadline);
    else pollUntil(fd, deadline);
}

void waitForEvents(Clock::time_point deadline, bool withEvents) {
    if (withEvents && eventPump()) eventPump()->waitUntil(-1, deadline);
    else pollUntil(-1, deadline);
}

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
    const auto* sink = state().eventSink;
    if (!sink || !*sink) return;
    std::string req = EscapeTraffic(request);
    std::string ans = EscapeTraffic(answer);
    (*sink)(req, ans);
}

Clock::time_point deadlineAfter(Clock::time_point start, double seconds) {
    // Beyond this the wait is endless in all but name; it also keeps the sum
    // within the clock's range (NaN lands here too).
    constexpr double kLongest = 1e9;
    if (!(seconds < kLongest)) seconds = kLongest;
    if (seconds < 0) seconds = 0;
    return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

bool waitForLine(bool alwaysYield) {
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::seconds(3);
    while (true) {
        if (host().lineFree) return true;
        if (secondsSince(start) >= 3.0) return false;
        // A handler may switch the mode during a yield, so it is read anew
        // each time: a pump whose events are not delivered must not be waited on.
        const auto yield = [&] { return alwaysYield || state().mode == eLibNormal; };
        if (yield()) yieldOnce();
        // Only a client handler can free the line, so sleep until one runs.
        if (!host().lineFree) waitForEvents(deadline, yield());
    }
}

int32_t SendCMD(const std::string& CMDDevAdd, const std::string& CMDId, const std::string& CMDParams,
                std::string& CMDAnswer, bool boolSpaceBeforeCMDId, bool boolWaitAnswer,
                float sngTimeoutAnswer) {
    // Built before the answer is cleared: a caller may pass one text as both.
    const std::string frame = CMDDevAdd + CMDId + (boolSpaceBeforeCMDId ? " " : "") + CMDParams + "\n";
    CMDAnswer.clear();
    std::string request, answer;
    int32_t result = 0;
    auto& h = host();
    // Only a yield lets a handler change the mode, so each pass reads it anew.
    const auto normal = [] { return state().mode == eLibNormal; };

    [&] {
        if (!h.COMPortOpen()) { result = -1; return; }
        if (!waitForLine(false)) { result = -2; return; }
        // The host may have been destroyed and re-created during the yields.
        auto& hh = host();
        hh.lineFree = false;
        if (!hh.COMPortOpen()) { result = -1; return; }
        try {
            hh.port().clearInput();
            hh.port().write(frame);
        } catch (const Error& e) {
            throw Error(e.number(), std::string(kProductName) + ":[SendCMD]", e.description());
        }
        request = frame;
        if (!hh.COMPortOpen()) { result = -1; return; }
        if (!boolWaitAnswer) return;

        const auto start = Clock::now();
        const auto deadline = deadlineAfter(start, sngTimeoutAnswer);
        std::string acc;
        while (true) {
            if (normal()) yieldOnce();
            auto& port = host().port();
            if (!port.isOpen()) { result = -1; return; }
            const int c = port.readByte();
            if (c >= 0) acc += static_cast<char>(c);
            if (secondsSince(start) >= sngTimeoutAnswer) { result = -3; return; }
            if (c == '\n') break;
            if (c < 0) waitForPort(deadline, normal());
        }
        const std::size_t echoLen = frame.size() - 1;
        if (acc.find(frame.substr(0, echoLen)) == std::string::npos) { result = -4; return; }
        // The first L-1 characters are blanked wherever the echo was found.
        acc.replace(0, std::min(echoLen, acc.size()), std::min(echoLen, acc.size()), ' ');
        const auto first = acc.find_first_not_of(' ');
        acc = first == std::string::npos ? std::string() : acc.substr(first);
        if (!acc.empty()) acc.pop_back();
        CMDAnswer = acc;
        answer = acc;
    }();

    host().lineFree = true;
    RaiseDebugComm(request, answer);
    return result;
}

void Delay(float milliseconds, bool allowYield) {
    const auto start = Clock::now();
    const auto deadline = deadlineAfter(start, milliseconds / 1000.0);
    do {
        if (state().stopWait) break;
        if (allowYield) yieldOnce();
        // Written as the loop's own test, so a length that is no number ends it too.
        if (!(secondsSince(start) * 1000.0 < milliseconds)) break;
        if (state().stopWait) break;
        waitForEvents(deadline, allowYield);
    } while (secondsSince(start) * 1000.0 < milliseconds);
    state().stopWait = false;
}

}  // namespace kinvora::link
