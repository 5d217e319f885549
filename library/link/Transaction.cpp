#include "Transaction.h"

#include <cmath>

#include "LibState.h"
#include "PortHost.h"

namespace kinvora::link {

int32_t SendCMD(const std::string& CMDDevAdd, const std::string& CMDId, const std::string& CMDParams,
                std::string& CMDAnswer, bool boolSpaceBeforeCMDId, bool boolWaitAnswer,
                float sngTimeoutAnswer) {
    // Built before the answer is cleared: a caller may pass one text as both.
    const std::string frame = CMDDevAdd + CMDId + (boolSpaceBeforeCMDId ? " " : "") + CMDParams + "\n";
    CMDAnswer.clear();
    std::string request, answer;
    // Only a yield lets a handler change the mode, so each pass reads it anew.
    const auto normal = [] { return !state().exportMode; };

    LineHold line("SendCMD");
    const int32_t result = [&]() -> int32_t {
        if (const int32_t taken = line.take(false)) return taken;
        line.write(frame);
        request = frame;
        if (!host().COMPortOpen()) return -1;
        if (!boolWaitAnswer) return 0;

        std::string reply;
        if (const int32_t read = readUntilLf(reply, Deadline(sngTimeoutAnswer), normal)) return read;
        const std::size_t echoLen = frame.size() - 1;
        if (reply.find(frame.substr(0, echoLen)) == std::string::npos) return -4;
        // The first L-1 characters are blanked wherever the echo was found.
        reply.replace(0, std::min(echoLen, reply.size()), std::min(echoLen, reply.size()), ' ');
        const auto first = reply.find_first_not_of(' ');
        reply = first == std::string::npos ? std::string() : reply.substr(first);
        if (!reply.empty()) reply.pop_back();
        CMDAnswer = reply;
        answer = reply;
        return 0;
    }();
    line.release(request, answer);
    state().lastTransaction = result;
    return result;
}

void Delay(float milliseconds, bool allowYield) {
    // A length that is no number is no wait: the loop below runs once.
    const Deadline deadline(std::isnan(milliseconds) ? 0.0 : milliseconds / 1000.0);
    do {
        if (state().stopWait) break;
        if (allowYield) yieldOnce();
        if (deadline.expired() || state().stopWait) break;
        waitForEvents(deadline, allowYield);
    } while (!deadline.expired());
    state().stopWait = false;
}

}  // namespace kinvora::link
