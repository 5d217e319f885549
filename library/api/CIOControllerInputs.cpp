// Identification, digital and analog inputs, input edges.
#include "CIOControllerCommon.h"
#include "kinvora/CIOController.h"

namespace kinvora {

using namespace ioc;

Result CIOController::GetDevInfo(std::string& strDevInfo, const std::string& strDevAddress) {
    if (exportMode()) return std::nullopt;
    checkAddress("GetDevInfo", 2, strDevAddress);
    strDevInfo.clear();
    std::string answer;
    int32_t result = send(strDevAddress, "M", "", answer);
    if (result == 0) {
        // A transaction that succeeds but brings back an empty answer still counts as failure -4,
        // and strDevInfo stays empty.
        if (answer.empty()) result = -4;
        else strDevInfo = answer;
    }
    return result;
}

Result CIOController::GetInput(int16_t& intInputState, const std::string& strDevAddress) {
    if (exportMode()) return std::nullopt;
    checkAddress("GetInput", 2, strDevAddress);
    intInputState = 0;
    return readNumber(strDevAddress, "I", "", intInputState);
}

Result CIOController::GetInputChange(int16_t& intRiseEdge, int16_t& intFallEdge, const std::string& strDevAddress) {
    if (exportMode()) return std::nullopt;
    checkAddress("GetInputChange", 3, strDevAddress);
    intRiseEdge = 0;
    intFallEdge = 0;
    std::string answer;
    // The answer is parsed even when result is nonzero, and a malformed answer then returns -4 in
    // place of result.
    const int32_t result = send(strDevAddress, "C", "", answer);
    // Rising edges, one space, falling edges; anything else is unreadable,
    // a further space in the second part included.
    const auto space = answer.find(' ');
    // For "12 3" the space is at 2, so rise parses "12" and fall parses "3". Both "12 3 4" and
    // "123" return -4.
    if (space == std::string::npos || answer.find(' ', space + 1) != std::string::npos) return -4;
    const auto rise = toInt16(answer.substr(0, space));
    const auto fall = toInt16(answer.substr(space + 1));
    // Either half that is no 16-bit integer, such as "40000", gives -4 and leaves both outputs at
    // 0.
    if (!rise || !fall) return -4;
    if (result == 0) {
        intRiseEdge = *rise;
        intFallEdge = *fall;
    }
    return result;
}

Result CIOController::GetAnalogInput(int16_t& intVoltageRelative, const std::string& strDevAddress,
                                     int16_t intAINChannel) {
    if (exportMode()) return std::nullopt;
    checkAddress("GetAnalogInput", 2, strDevAddress);
    // Only channels 0 and 1 pass, and the channel goes as the parameter text of "A".
    checkRange("GetAnalogInput", 3, "intAINChannel", intAINChannel, 0, 1);
    intVoltageRelative = 0;
    return readNumber(strDevAddress, "A", std::to_string(intAINChannel), intVoltageRelative);
}

}  // namespace kinvora
