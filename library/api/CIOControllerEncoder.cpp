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
    // In export mode the method returns an empty Result before any argument check or board
    // traffic.
    if (exportMode()) return std::nullopt;
    checkAddress("GetEncoderPosition", 2, strDevAddress);
    // The output starts at 0; readNumber then fills it from the answer to command "E" with no
    // parameters.
    lngPosition = 0;
    return readNumber(strDevAddress, "E", "", lngPosition);
}

Result CIOController::SetEncoderPosition(const std::string& strDevAddress, int32_t lngPosition) {
    if (exportMode()) return std::nullopt;
    checkAddress("SetEncoderPosition", 1, strDevAddress);
    // The bounds are inclusive: -2147438648 passes, while -2147438649 raises argument error
    // kErrorBase + 2.
    checkRange("SetEncoderPosition", 2, "lngPosition", lngPosition, kLowestEncoderPosition, 2147483647);
    return send(strDevAddress, "E", std::to_string(lngPosition));
}

Result CIOController::GetEncoderSpeed(int32_t& lngSpeed, const std::string& strDevAddress) {
    if (exportMode()) return std::nullopt;
    checkAddress("GetEncoderSpeed", 2, strDevAddress);
    lngSpeed = 0;
    // Command "V" with no parameter reads the speed, the same way "E" reads the position.
    return readNumber(strDevAddress, "V", "", lngSpeed);
}

}  // namespace kinvora
