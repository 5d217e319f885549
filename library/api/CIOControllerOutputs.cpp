// Digital outputs and the output pulse generators. The one identifier "D"
// carries four operations, told apart by the number of parameters.
#include "CIOControllerCommon.h"
#include "kinvora/CIOController.h"

namespace kinvora {

using namespace ioc;

namespace {

// The numbers are separated by single spaces, with none at either end. join({3, 1, 500}) gives "3
// 1 500", and an empty list gives an empty string.
std::string join(std::initializer_list<int64_t> values) {
    std::string text;
    for (auto v : values) text += (text.empty() ? "" : " ") + std::to_string(v);
    return text;
}

// The checks that the three generators share, in argument order.
void checkPulse(const char* method, int16_t channel, int16_t initState, int32_t t1) {
    // Positions 2 to 4 fit because every generator takes strDevAddress first, then channel,
    // initial state and T1.
    checkRange(method, 2, "intOUTChannel", channel, 0, 7);
    checkRange(method, 3, "intInitState", initState, 0, 1);
    checkRange(method, 4, "lngMillisecondsT1", t1, 1, 65535);
}

}  // namespace

Result CIOController::SetOutput(const std::string& strDevAddress, int16_t intOutStateMask) {
    if (exportMode()) return std::nullopt;
    checkAddress("SetOutput", 1, strDevAddress);
    // The whole output byte goes at once as decimal text, 0 to 255.
    checkRange("SetOutput", 2, "intOutStateMask", intOutStateMask, 0, 255);
    return send(strDevAddress, "O", std::to_string(intOutStateMask));
}

Result CIOController::GetOutput(int16_t& intOutState, const std::string& strDevAddress) {
    if (exportMode()) return std::nullopt;
    checkAddress("GetOutput", 2, strDevAddress);
    intOutState = 0;
    // Outputs are read back with "R", while SetOutput writes them with "O".
    return readNumber(strDevAddress, "R", "", intOutState);
}

Result CIOController::SetSingleOutput(const std::string& strDevAddress, int16_t intOUTChannel, int16_t intState) {
    if (exportMode()) return std::nullopt;
    checkAddress("SetSingleOutput", 1, strDevAddress);
    checkRange("SetSingleOutput", 2, "intOUTChannel", intOUTChannel, 0, 7);
    checkRange("SetSingleOutput", 3, "intState", intState, 0, 1);
    // Two parameters mark this use of "D": channel 5, state 1 sends "5 1".
    return send(strDevAddress, "D", join({intOUTChannel, intState}));
}

Result CIOController::PulseGen(const std::string& strDevAddress, int16_t intOUTChannel, int16_t intInitState,
                               int32_t lngMillisecondsT1) {
    if (exportMode()) return std::nullopt;
    checkAddress("PulseGen", 1, strDevAddress);
    checkPulse("PulseGen", intOUTChannel, intInitState, lngMillisecondsT1);
    // Three parameters tell this "D" apart from SetSingleOutput's two. Channel 2, state 0 and T1
    // 250 send "2 0 250".
    return send(strDevAddress, "D", join({intOUTChannel, intInitState, lngMillisecondsT1}));
}

Result CIOController::SquareWaveGen(const std::string& strDevAddress, int16_t intOUTChannel, int16_t intInitState,
                                    int32_t lngMillisecondsT1, int32_t lngMillisecondsT2) {
    if (exportMode()) return std::nullopt;
    checkAddress("SquareWaveGen", 1, strDevAddress);
    checkPulse("SquareWaveGen", intOUTChannel, intInitState, lngMillisecondsT1);
    // T2 is the fifth argument, so its range error uses offset 5, after the offsets 2 to 4 that
    // checkPulse uses.
    checkRange("SquareWaveGen", 5, "lngMillisecondsT2", lngMillisecondsT2, 1, 65535);
    return send(strDevAddress, "D", join({intOUTChannel, intInitState, lngMillisecondsT1, lngMillisecondsT2}));
}

Result CIOController::SquareWavePulseTrainGen(const std::string& strDevAddress, int16_t intOUTChannel,
                                              int16_t intInitState, int32_t lngMillisecondsT1,
                                              int32_t lngMillisecondsT2, int16_t intCounter) {
    if (exportMode()) return std::nullopt;
    checkAddress("SquareWavePulseTrainGen", 1, strDevAddress);
    checkPulse("SquareWavePulseTrainGen", intOUTChannel, intInitState, lngMillisecondsT1);
    checkRange("SquareWavePulseTrainGen", 5, "lngMillisecondsT2", lngMillisecondsT2, 1, 65535);
    // A counter of 0 is accepted. With five parameters this is the longest form of "D", e.g. "1 0
    // 100 200 10".
    checkRange("SquareWavePulseTrainGen", 6, "intCounter", intCounter, 0, 255);
    return send(strDevAddress, "D",
                join({intOUTChannel, intInitState, lngMillisecondsT1, lngMillisecondsT2, intCounter}));
}

}  // namespace kinvora
