#include "Transaction.h"

#include <cmath>

#include "LibState.h"
#include "PortHost.h"
#include "SharedLineRuns.h"

namespace kinvora::link {

int32_t SendCMD(const std::string& CMDDevAdd, const std::string& CMDId, const std::string& CMDParams,
                std::string& CMDAnswer, bool boolSpaceBeforeCMDId, bool boolWaitAnswer,
                float sngTimeoutAnswer) {
    // Built before the answer is cleared: a caller may pass one text as both.
    const std::string frame = CMDDevAdd + CMDId + (boolSpaceBeforeCMDId ? " " : "") + CMDParams + "\n";
    CMDAnswer.clear();
    if (GatewayLine* gateway = host().COMPortOpen() ? gatewayLine() : nullptr)
        return shared::SendCMD(*gateway, frame, CMDAnswer, boolWaitAnswer, sngTimeoutAnswer);
    std::string request, answer;
    // Only a yield lets a handler change the mode, so each pass reads it anew.
    const auto normal = [] { return !state().exportMode; };

    LineHold line("SendCMD");
    const int32_t result = [&]() -> int32_t {
        if (const int32_t taken = line.take(false)) return taken;
        if (const int32_t settled = line.settle(normal)) return settled;
        line.write(frame);
        const Clock::time_point sentAt = Clock::now();
        request = frame;
        if (!host().COMPortOpen()) return -1;
        if (!boolWaitAnswer) return 0;

        std::string reply;
        // The echo of a client's long frame is long too; the answer after it is bounded.
        const double byteSeconds = host().byteSeconds();
        const Clock::time_point look = host().replyPace.firstLook(frame, sentAt, byteSeconds);
        const int32_t read =
            readUntilLf(reply, Deadline(sngTimeoutAnswer), normal, frame.size() + kLongestAnswer, look);
        // A reply that came too late, or the rest of an endless one, may still
        // arrive: the next frame first waits for the line to fall quiet.
        if (read == -3) host().settleSeconds = host().settleAfter(sngTimeoutAnswer);
        if (read == -4) host().settleSeconds = host().settleAfter(0);
        if (read != 0) return read;
        const Clock::time_point seen = Clock::now();
        // Seen more than half a byte time after the look: it came meanwhile.
        const bool cameAfterLook = seen - look > std::chrono::duration<double>(byteSeconds / 2);
        host().replyPace.record(frame, reply.size(), seen - sentAt, cameAfterLook);
        const std::string echo = frame.substr(0, frame.size() - 1);
        const std::size_t at = reply.find(echo);
        if (at == std::string::npos) return -4;
        // The answer is what follows the echo, wherever it was found: what
        // came before it is line noise, not part of the answer.
        reply.erase(0, at + echo.size());
        if (!reply.empty() && reply.back() == '\n') reply.pop_back();
        const auto first = reply.find_first_not_of(' ');
        reply = first == std::string::npos ? std::string() : reply.substr(first);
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
