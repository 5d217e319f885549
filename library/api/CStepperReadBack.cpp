// CStepper: reading the board's state back, and its output port.
#include <string>

#include "CStepperSupport.h"
#include "kinvora/CStepper.h"

namespace kinvora {

using namespace stepper;

Result CStepper::GetPort(int16_t& intPortStatus, const std::string& strDevAddress, int32_t intBoardType) {
    if (exportMode()) return {};
    checkAddress("GetPort", 2, strDevAddress);
    // -1 marks a port that was not read. It stays -1 when checkBoardType raises or when the read
    // fails.
    intPortStatus = -1;
    // The board type is this method's third argument.
    checkBoardType("GetPort", intBoardType, 3);
    int32_t word = 0;
    int32_t code = 0;
    // KRO reads its port through "A 129" and keeps the bits of kKroPortMask; the other board types
    // use "]" and kVaktPortMask.
    if (intBoardType == eBoard_KRO) {
        code = readNumber(strDevAddress, "A", "129", word);
        if (code == 0) intPortStatus = static_cast<int16_t>(word & kKroPortMask);
    } else {
        code = readNumber(strDevAddress, "]", "", word);
        if (code == 0) intPortStatus = static_cast<int16_t>(word & kVaktPortMask);
    }
    return code;
}

Result CStepper::SetPort(const std::string& strDevAddress, int32_t intBoardType, int16_t intMaskPort,
                         int16_t intPortToSet) {
    constexpr const char* kMethod = "SetPort";
    if (exportMode()) return {};
    checkAddress("SetPort", 1, strDevAddress);
    checkBoardType(kMethod, intBoardType);
    // These boards take only 0 or 1, sent with "H", and intMaskPort is neither checked nor used.
    if (intBoardType != eBoard_KRO) {
        if (intPortToSet != 0 && intPortToSet != 1) raiseRange(kMethod, 4, "intPortToSet", "0", "1");
        return send(strDevAddress, "H", std::to_string(intPortToSet));
    }
    if (intMaskPort < 0 || intMaskPort > kKroPortMask) raiseRange(kMethod, 3, "intMaskPort", "0", std::to_string(kKroPortMask));
    if (intPortToSet < 0 || intPortToSet > kKroPortMask) raiseRange(kMethod, 4, "intPortToSet", "0", std::to_string(kKroPortMask));
    // Masked bits keep their present state; when it cannot be read, every bit goes to 0.
    int32_t word = 0;
    int32_t newPort = 0;
    // This is a read, modify and write: the present port is read with "A 129" before the new value
    // goes out with "A".
    if (readNumber(strDevAddress, "A", "129", word) == 0) {
        const int32_t present = word & kKroPortMask;
        // Bits set in intMaskPort come from the present port and the rest from intPortToSet. When
        // these bits lie within kKroPortMask, mask 3, present 5 and intPortToSet 14 give 1 | 12 =
        // 13.
        newPort = (intMaskPort & present) | (intPortToSet & kKroPortMask & ~intMaskPort);
    }
    return send(strDevAddress, "A", std::to_string(newPort));
}

Result CStepper::MovementStates(bool& boolMoving, bool& boolTripPointExceed, bool& boolRotationCW,
                                const std::string& strDevAddress) {
    if (exportMode()) return {};
    checkAddress("MovementStates", 4, strDevAddress);
    // Bits 5, 6 and 7 of the "A 129" answer fill the three flags in order. The address is argument
    // 4, after the three outputs.
    return readFlags(strDevAddress, "A", "129", {&boolMoving, &boolTripPointExceed, &boolRotationCW}, {5, 6, 7});
}

Result CStepper::QueryParameters(std::string& strQueryResults, const std::string& strDevAddress) {
    if (exportMode()) return {};
    checkAddress("QueryParameters", 2, strDevAddress);
    strQueryResults.clear();
    std::string answer;
    const int32_t code = send(strDevAddress, "X", "", answer);
    // The raw answer is handed over only on success; otherwise strQueryResults stays empty.
    if (code == 0) strQueryResults = answer;
    return code;
}

Result CStepper::ReadPosition(Variant& vCurrentPosition, const std::string& strDevAddress) {
    if (exportMode()) return {};
    checkAddress("ReadPosition", 2, strDevAddress);
    vCurrentPosition = 0;
    int32_t position = 0;
    std::string answer;
    // position is only a buffer for readNumber; the text comes back through the extra answer
    // pointer.
    const int32_t code = readNumber(strDevAddress, "Z", "", position, &answer);
    // The caller gets the board's own text, not the converted number.
    if (code == 0) vCurrentPosition = answer;
    return code;
}

Result CStepper::ReadLimitSwitch_for_KRO(bool* boolHalfStepOutLevel, bool* boolEnableOutLevel,
                                         bool* boolQuarterStepOutLevel, bool* boolHomeSwitchOutLevel,
                                         bool* boolLimitAOutLevel, bool* boolLimitBOutLevel,
                                         const std::string& strDevAddress) {
    if (exportMode()) return {};
    checkAddress("ReadLimitSwitch_for_KRO", 7, strDevAddress);
    // The six flags take bits 0, 1, 3, 5, 6 and 7 of the "]" answer, and bits 2 and 4 are not
    // reported.
    return readFlags(strDevAddress, "]", "",
                     {boolHalfStepOutLevel, boolEnableOutLevel, boolQuarterStepOutLevel, boolHomeSwitchOutLevel,
                      boolLimitAOutLevel, boolLimitBOutLevel},
                     {0, 1, 3, 5, 6, 7});
}

Result CStepper::ReadResolution_for_VAKT(bool* boolRes0, bool* boolRes1, bool* boolRes2, bool* boolRes3,
                                         const std::string& strDevAddress) {
    if (exportMode()) return {};
    checkAddress("ReadResolution_for_VAKT", 5, strDevAddress);
    // This reads with lower-case "a" and 129, not the "A" of MovementStates. Bits 0 to 3 become
    // boolRes0 to boolRes3.
    return readFlags(strDevAddress, "a", "129", {boolRes0, boolRes1, boolRes2, boolRes3}, {0, 1, 2, 3});
}

Result CStepper::ReadLimitSwitch_for_VAKT(bool* boolEnableOutLevel, bool* boolHomeSwitchOutLevel,
                                          bool* boolLimitAOutLevel, bool* boolLimitBOutLevel,
                                          const std::string& strDevAddress) {
    if (exportMode()) return {};
    checkAddress("ReadLimitSwitch_for_VAKT", 5, strDevAddress);
    // This is the same "]" word as the KRO variant, but uses only bits 1, 5, 6 and 7, which map to
    // the same flags there.
    return readFlags(strDevAddress, "]", "",
                     {boolEnableOutLevel, boolHomeSwitchOutLevel, boolLimitAOutLevel, boolLimitBOutLevel},
                     {1, 5, 6, 7});
}

Result CStepper::ReadStatus(bool* boolPositioning, bool* boolConstantSpeed, bool* boolFindingHome,
                            bool* boolRamping, const std::string& strDevAddress) {
    if (exportMode()) return {};
    checkAddress("ReadStatus", 5, strDevAddress);
    // The flags take bits 0, 1, 3 and 4 of the "^" answer, and bit 2 is skipped.
    return readFlags(strDevAddress, "^", "", {boolPositioning, boolConstantSpeed, boolFindingHome, boolRamping},
                     {0, 1, 3, 4});
}

}  // namespace kinvora
