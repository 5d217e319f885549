#include "SharedLineRuns.h"

#include <cmath>

#include "LibState.h"
#include "Line.h"
#include "Wait.h"

namespace kinvora::link::shared {

namespace {

// The longest the gateway may keep a routine without an answer: its own wait
// for the line and for quiet (3 s each), the routine's time-out, and room.
double longestFor(double timeoutSeconds) {
    constexpr double kLineWaits = 3.0 + 3.0 + 5.0;
    return std::isfinite(timeoutSeconds) && timeoutSeconds > 0 ? timeoutSeconds + kLineWaits : kLineWaits;
}
// Resets and scans end on the gateway's own terms (the chain's 1000 s, a stop request).
constexpr double kNoLimit = 1e9;

void replay(const wire::Outcome& outcome) {
    for (const auto& [request, answer] : outcome.traffic) RaiseEscapedTraffic(request, answer);
}

}  // namespace

int32_t SendCMD(GatewayLine& gateway, const std::string& frame, std::string& CMDAnswer, bool boolWaitAnswer,
                float sngTimeoutAnswer) {
    // The client's own handlers still find the line busy while it waits.
    LineHold line("SendCMD");
    if (const int32_t taken = line.take(false)) {
        line.release("", "");
        return taken;
    }
    const uint32_t seq = gateway.nextSeq();
    const std::string request = wire::Writer(wire::Kind::Send)
                                    .u32(seq)
                                    .text(frame)
                                    .u8(boolWaitAnswer ? 1 : 0)
                                    .f32(sngTimeoutAnswer)
                                    .message();
    const bool yield = !state().exportMode;
    const wire::Outcome outcome = gateway.run(seq, request, longestFor(boolWaitAnswer ? sngTimeoutAnswer : 0), yield);
    if (outcome.code == 0) CMDAnswer = outcome.answer;
    replay(outcome);
    return outcome.code;
}

int32_t RS232_ResetBoards(GatewayLine& gateway, std::string& strLastDevAddress, const std::string& strFirstDevAddress) {
    LineHold line("RS232_ResetBoards");
    if (const int32_t taken = line.take(true)) {
        line.release("", "");
        return taken;
    }
    state().stopScan = false;
    const uint32_t seq = gateway.nextSeq();
    const auto outcome = gateway.run(
        seq, wire::Writer(wire::Kind::Reset232).u32(seq).text(strFirstDevAddress).message(), kNoLimit, true);
    state().stopScan = false;
    strLastDevAddress = outcome.code == 0 ? outcome.answer : std::string();
    replay(outcome);
    return outcome.code;
}

int32_t RS485_ResetBoards(GatewayLine& gateway) {
    LineHold line("RS485_ResetBoards");
    if (const int32_t taken = line.take(true)) {
        line.release("", "");
        return taken;
    }
    const uint32_t seq = gateway.nextSeq();
    const auto outcome = gateway.run(seq, wire::Writer(wire::Kind::Reset485).u32(seq).message(), kNoLimit, true);
    replay(outcome);
    return outcome.code;
}

int32_t RS485_ScanNet(GatewayLine& gateway, NetList& dicNetList, float* sngTimeScan,
                      const std::shared_ptr<ProgressObject>& progress) {
    state().stopScan = false;
    const uint32_t seq = gateway.nextSeq();
    const auto outcome =
        gateway.run(seq, wire::Writer(wire::Kind::Scan).u32(seq).message(), kNoLimit, true, progress.get());
    state().stopScan = false;
    replay(outcome);
    // The gateway's list holds the 58 values in address order, or none when
    // the scan was stopped or never ran.
    dicNetList = NetList{};
    if (outcome.netList.size() == static_cast<std::size_t>('z' - 'A' + 1)) {
        for (int c = 'A'; c <= 'z'; ++c)
            dicNetList.Add(std::string(1, static_cast<char>(c)), outcome.netList[static_cast<std::size_t>(c - 'A')]);
    }
    if (sngTimeScan) *sngTimeScan = outcome.seconds;
    return outcome.code;
}

}  // namespace kinvora::link::shared
