// The operator panel of an I/O board: key buffer, text display, backlight and
// buzzer. "K" and "L" each carry several operations, told apart by their
// parameters.
#include "CIOControllerCommon.h"
#include "kinvora/CIOController.h"

namespace kinvora {

using namespace ioc;

namespace {
const char* const kLineText = "The parameter <intLineNumber> is out of range, the value must be between 0 and 3.";
}

Result CIOController::GetFirstKey(std::string& strKeyPressed, const std::string& strDevAddress) {
    if (exportMode()) return std::nullopt;
    checkAddress("GetFirstKey", 2, strDevAddress);
    strKeyPressed.clear();
    std::string answer;
    int32_t result = send(strDevAddress, "K", "", answer);
    // One key is one character; an empty buffer or a failure reads as -4.
    if (answer.size() != 1) return -4;
    if (result == 0) strKeyPressed = answer;
    return result;
}

Result CIOController::GetKeyboardBuffer(std::string& strBufferKeysPressed, const std::string& strDevAddress,
                                        int16_t intNumOfKeys) {
    if (exportMode()) return std::nullopt;
    checkAddress("GetKeyboardBuffer", 2, strDevAddress);
    checkRange("GetKeyboardBuffer", 3, "intNumOfKeys", intNumOfKeys, 1, 16);
    strBufferKeysPressed.clear();
    std::string answer;
    const int32_t result = send(strDevAddress, "K", std::to_string(intNumOfKeys), answer);
    if (answer.empty()) return -4;
    if (result == 0) strBufferKeysPressed = answer;
    return result;
}

Result CIOController::ClearDisplay(const std::string& strDevAddress) {
    if (exportMode()) return std::nullopt;
    checkAddress("ClearDisplay", 1, strDevAddress);
    return send(strDevAddress, "L", "");
}

Result CIOController::ClearLineDisplay(const std::string& strDevAddress, int16_t intLineNumber) {
    if (exportMode()) return std::nullopt;
    checkAddress("ClearLineDisplay", 1, strDevAddress);
    if (intLineNumber < 0 || intLineNumber > 3) raiseArgument("ClearLineDisplay", 2, kLineText);
    return send(strDevAddress, "L", std::to_string(intLineNumber));
}

Result CIOController::WriteLineDisplay(const std::string& strDevAddress, int16_t intLineNumber,
                                       const std::string& strLineDisplayText) {
    if (exportMode()) return std::nullopt;
    checkAddress("WriteLineDisplay", 1, strDevAddress);
    if (intLineNumber < 0 || intLineNumber > 3) raiseArgument("WriteLineDisplay", 2, kLineText);
    checkText("WriteLineDisplay", 3, "strLineDisplayText", strLineDisplayText);
    // The text goes unchanged otherwise: its length and any quote inside are the board's affair.
    return send(strDevAddress, "L", std::to_string(intLineNumber) + " \"" + strLineDisplayText + "\"");
}

Result CIOController::Backlight(const std::string& strDevAddress, int16_t intTime) {
    if (exportMode()) return std::nullopt;
    checkAddress("Backlight", 1, strDevAddress);
    // 0 off, 1 to 60 seconds on a timer, 255 on.
    if (!(intTime == 0 || (intTime >= 1 && intTime <= 60) || intTime == 255))
        raiseArgument("Backlight", 2,
                      "The parameter <intTime> is out of range, the value must be: 0 or between 1 and 60 or 255.");
    return send(strDevAddress, "B", std::to_string(intTime));
}

Result CIOController::Buzzer(const std::string& strDevAddress, int16_t intTime) {
    if (exportMode()) return std::nullopt;
    checkAddress("Buzzer", 1, strDevAddress);
    // Raised as the third argument although the time is the second: clients rely on the number.
    checkRange("Buzzer", 3, "intTime", intTime, 1, 255);
    return send(strDevAddress, "Z", std::to_string(intTime));
}

}  // namespace kinvora
