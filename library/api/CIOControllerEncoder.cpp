// The incremental encoder input: position counter and speed.
#include "CIOControllerCommon.h"
#include "kinvora/CIOController.h"

namespace kinvora {

using namespace ioc;

namespace {
// The lowest position a board takes, 45000 above the 32-bit minimum.
constexpr int32_t kLowestEncoderPosition = -2147438648;
}

Result CIOController::GetEncoderPosition(int32_t& lngPosition, const std::string& strDevAddress) {
    if (exportMode()) return std::nullopt;
    lngPosition = 0;
    std::string answer;
    const int32_t result = send(strDevAddress, "E", "", answer);
    const auto value = toInt32(answer);
    if (!value) return -4;
    if (result == 0) lngPosition = *value;
    return result;
}

Result CIOController::SetEncoderPosition(const std::string& strDevAddress, int32_t lngPosition) {
    if (exportMode()) return std::nullopt;
    checkRange("SetEncoderPosition", 2, "lngPosition", lngPosition, kLowestEncoderPosition, 2147483647);
    std::string answer;
    return send(strDevAddress, "E", std::to_string(lngPosition), answer);
}

Result CIOController::GetEncoderSpeed(int32_t& lngSpeed, const std::string& strDevAddress) {
    if (exportMode()) return std::nullopt;
    lngSpeed = 0;
    std::string answer;
    const int32_t result = send(strDevAddress, "V", "", answer);
    const auto value = toInt32(answer);
    if (!value) return -4;
    if (result == 0) lngSpeed = *value;
    return result;
}

}  // namespace kinvora
