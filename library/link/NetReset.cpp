#include "NetReset.h"

#include <cmath>
#include <vector>

#include "LibState.h"
#include "Line.h"
#include "PortHost.h"
#include "Transaction.h"

namespace kinvora::link {

namespace {

const std::string kCtrlC = "\x03";
// The highest address a board can hold is "z"; the last board of a chain
// hands back the character after its own.
constexpr int kPastLastAddress = 'z' + 1;

bool portOpen() { return host().COMPortOpen(); }

}  // namespace

int32_t RS232_ResetBoards(std::string& strLastDevAddress, const std::string& firstAddress) {
    // A copy: the caller may pass one text as both the start and the output.
    const std::string strFirstDevAddress = firstAddress;
    // A stop request left over from earlier must not cut this reset short.
    state().stopScan = false;
    strLastDevAddress.clear();
    std::string request, answer;
    const auto always = [] { return true; };

    LineHold line("RS232_ResetBoards");
    const int32_t result = [&]() -> int32_t {
        if (const int32_t taken = line.take(true)) return taken;
        // The reset starts every board afresh: no late reply to wait out.
        host().settleSeconds = 0;
        line.write(kCtrlC);
        RaiseDebugComm(kCtrlC, "");

        if (!portOpen()) return -1;
        Delay(1000, true);

        if (!portOpen()) return -1;
        request = "\n" + strFirstDevAddress;
        line.write(request);

        // The LF comes straight back from the chain; what came is reported
        // even after a time-out.
        if (!portOpen()) return -1;
        std::string echo;
        const int32_t read = readUntilLf(echo, Deadline(1.0), always);
        if (read == -1) return -1;
        answer = echo;
        if (read != 0) {
            // No LF within the second, or a flood without one: the chain did not answer.
            host().settleSeconds = host().settleAfter(1.0);
            return -3;
        }

        // Then the character one past the last board's address. The wait is
        // long, so a closed port and a stop request both end it. Only a
        // character a chain can hand back counts: line noise is skipped.
        if (!portOpen()) return -1;
        const int firstCode = static_cast<unsigned char>(strFirstDevAddress[0]);
        const auto isReturnedAddress = [&](int c) { return c > firstCode && c <= kPastLastAddress; };
        const Deadline deadline(1000.0);
        while (true) {
            auto& port = host().port();
            if (!port.isOpen()) return -1;
            // A pass takes at most a chunk, so a flood cannot hold it.
            int c = 0;
            for (int taken = 0; taken < 4096 && (c = port.readByte()) >= 0; ++taken) {
                if (isReturnedAddress(c)) {
                    strLastDevAddress = std::string(1, static_cast<char>(c));
                    answer += strLastDevAddress;
                    return 0;
                }
            }
            if (deadline.expired()) return -3;
            yieldOnce();
            if (state().stopScan) {
                state().stopScan = false;
                return -3;
            }
            waitForPort(deadline, true);
        }
    }();
    line.release(request, answer);
    return result;
}

int32_t RS485_ResetBoards() {
    LineHold line("RS485_ResetBoards");
    std::string request;
    int32_t result = line.take(true);
    if (result == 0) {
        host().settleSeconds = 0;
        line.write(kCtrlC);
        request = kCtrlC;
    }
    // The Ctrl-C is reported whenever the line was not busy; with the port
    // closed the report is empty, as nothing went out.
    if (result != -2) {
        RaiseDebugComm(request, "");
        if (result == 0) {
            if (!portOpen()) result = -1;
            else Delay(250, true);
        }
    }
    line.release("", "");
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

int32_t RS485_ScanNet(NetList& dicNetList, float* sngTimeScan, std::shared_ptr<ProgressObject> progress) {
    constexpr const char* kRoutine = "RS485_ScanNet";
    auto setTime = [&](float seconds) {
        if (sngTimeScan) *sngTimeScan = seconds;
    };

    state().stopScan = false;
    BuildAddressList(dicNetList);
    if (state().stopScan) {
        dicNetList.RemoveAll();
        setTime(0);
        return 0;
    }

    const auto start = Clock::now();
    if (progress) passTagged(kRoutine, [&] {
        progress->setMin(0);
        progress->setMax(100);
        progress->setValue(progress->Min());
    });

    // The keys are taken now: a handler may touch the client's list meanwhile.
    std::vector<std::string> keys;
    for (const auto& entry : dicNetList.entries()) keys.push_back(entry.first);
    const std::size_t count = keys.size();
    bool stopped = false;
    int32_t result = 0;
    for (std::size_t i = 0; i < count && result == 0; ++i) {
        const bool present = passTagged(kRoutine, [&] {
            const int32_t probe = ProbeAddress(keys[i]);
            if (probe == 0) return true;
            // A port gone: every address left would read absent, which is no answer.
            if (probe == -1 || SendResync() == -1) result = -1;
            return false;
        });
        dicNetList.SetItem(keys[i], present ? "PRESENT" : "");
        if (progress) passTagged(kRoutine, [&] {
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
    if (progress) passTagged(kRoutine, [&] { progress->setValue(progress->Min()); });
    // Two decimals, ties to even (the default rounding mode).
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!stopped) setTime(static_cast<float>(std::nearbyint(seconds * 100.0) / 100.0));
    return result;
}

}  // namespace kinvora::link
