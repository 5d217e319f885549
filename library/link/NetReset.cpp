#include "NetReset.h"

#include <cmath>
#include <vector>

#include "LibState.h"
#include "PortHost.h"
#include "Transaction.h"

namespace kinvora::link {

namespace {

constexpr char kCtrlC = '\x03';

// Runs `f`; an error of the port service leaves tagged with the routine's name.
template <class F>
auto tagged(const char* routine, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const Error& e) {
        throw Error(e.number(), std::string(kProductName) + ":[" + routine + "]", e.description());
    }
}

// Clears the input buffer and writes `bytes`.
void writeFresh(const std::string& bytes, const char* routine) {
    tagged(routine, [&] {
        host().port().clearInput();
        host().port().write(bytes);
    });
}

bool portOpen() { return host().COMPortOpen(); }

Clock::time_point after(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

int32_t RS232_ResetBoards(std::string& strLastDevAddress, const std::string& firstAddress) {
    constexpr const char* kRoutine = "RS232_ResetBoards";
    // A copy: the caller may pass one text as both the start and the output.
    const std::string strFirstDevAddress = firstAddress;
    // A stop request left over from earlier must not cut this reset short.
    state().stopScan = false;
    strLastDevAddress.clear();
    std::string request, answer;
    int32_t result = 0;

    [&] {
        if (!portOpen()) { result = -1; return; }
        if (!waitForLine(true)) { result = -2; return; }
        host().lineFree = false;

        if (!portOpen()) { result = -1; return; }
        writeFresh(std::string(1, kCtrlC), kRoutine);
        RaiseDebugComm(std::string(1, kCtrlC), "");

        if (!portOpen()) { result = -1; return; }
        Delay(1000, true);

        if (!portOpen()) { result = -1; return; }
        request = "\n" + strFirstDevAddress;
        writeFresh(request, kRoutine);

        // The LF comes straight back from the chain.
        if (!portOpen()) { result = -1; return; }
        {
            const auto start = Clock::now();
            const auto deadline = after(1.0);
            std::string acc;
            while (true) {
                yieldOnce();
                auto& port = host().port();
                if (!port.isOpen()) { result = -1; return; }
                const int c = port.readByte();
                if (c >= 0) acc += static_cast<char>(c);
                if (secondsSince(start) >= 1.0) { result = -3; break; }
                if (c == '\n') break;
                if (c < 0) waitForPort(deadline, true);
            }
            answer = acc;
            if (result != 0) return;
        }

        // Then the character one past the last board's address. The wait is
        // long, so a closed port and a stop request both end it.
        if (!portOpen()) { result = -1; return; }
        const int firstCode = static_cast<unsigned char>(strFirstDevAddress[0]);
        const auto start = Clock::now();
        const auto deadline = after(1000.0);
        while (true) {
            auto& port = host().port();
            if (!port.isOpen()) { result = -1; return; }
            const int c = port.readByte();
            strLastDevAddress = c >= 0 ? std::string(1, static_cast<char>(c)) : std::string();
            if (c > firstCode) { answer += strLastDevAddress; return; }
            if (secondsSince(start) >= 1000.0) { result = -3; return; }
            yieldOnce();
            if (state().stopScan) {
                state().stopScan = false;
                result = -3;
                return;
            }
            if (c < 0) waitForPort(deadline, true);
        }
    }();

    host().lineFree = true;
    RaiseDebugComm(request, answer);
    return result;
}

int32_t RS485_ResetBoards() {
    std::string request;
    int32_t result = 0;

    [&] {
        if (!portOpen()) { result = -1; return; }
        if (!waitForLine(true)) { result = -2; return; }
        host().lineFree = false;
        if (!portOpen()) { result = -1; return; }
        request = std::string(1, kCtrlC);
        writeFresh(request, "RS485_ResetBoards");
    }();

    // The Ctrl-C is reported whenever the line was not busy; with the port
    // closed the report is empty, as nothing went out.
    if (result != -2) {
        RaiseDebugComm(request, "");
        if (result == 0) {
            if (!portOpen()) result = -1;
            else Delay(250, true);
        }
    }

    host().lineFree = true;
    RaiseDebugComm("", "");
    return result;
}

void BuildAddressList(NetList& dicNetList) {
    dicNetList = NetList{};
    for (int c = 'A'; c <= 'z'; ++c) {
        // Client handlers get their turn here too, so a stop request can end the list early.
        yieldOnce();
        if (state().stopScan) return;
        dicNetList.Add(std::string(1, static_cast<char>(c)), "");
    }
}

int32_t ProbeAddress(const std::string& address) {
    std::string answer;
    return SendCMD(address, "x", "", answer, true, true, 0.2f);
}

int32_t SendResync() {
    std::string answer;
    return SendCMD("\x11\r", "", "", answer, true, false, 3.0f);
}

void RS485_ScanNet(NetList& dicNetList, float* sngTimeScan, std::shared_ptr<ProgressObject> progress) {
    constexpr const char* kRoutine = "RS485_ScanNet";
    auto setTime = [&](float seconds) {
        if (sngTimeScan) *sngTimeScan = seconds;
    };

    state().stopScan = false;
    BuildAddressList(dicNetList);
    if (state().stopScan) {
        dicNetList.RemoveAll();
        setTime(0);
        return;
    }

    const auto start = Clock::now();
    if (progress) tagged(kRoutine, [&] {
        progress->setMin(0);
        progress->setMax(100);
        progress->setValue(progress->Min());
    });

    // The keys are taken now: a handler may touch the client's list meanwhile.
    std::vector<std::string> keys;
    for (const auto& entry : dicNetList.entries()) keys.push_back(entry.first);
    const std::size_t count = keys.size();
    bool stopped = false;
    for (std::size_t i = 0; i < count; ++i) {
        const bool present = tagged(kRoutine, [&] {
            if (ProbeAddress(keys[i]) == 0) return true;
            SendResync();
            return false;
        });
        dicNetList.SetItem(keys[i], present ? "PRESENT" : "");
        if (progress) tagged(kRoutine, [&] {
            const float share = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 1.0f;
            progress->setValue(progress->Max() * share);
        });
        yieldOnce();
        if (state().stopScan) {
            dicNetList.RemoveAll();
            setTime(0);
            stopped = true;
            break;
        }
    }

    state().stopScan = false;
    if (progress) tagged(kRoutine, [&] { progress->setValue(progress->Min()); });
    // Two decimals, ties to even (the default rounding mode).
    if (!stopped) setTime(static_cast<float>(std::nearbyint(secondsSince(start) * 100.0) / 100.0));
}

}  // namespace kinvora::link
