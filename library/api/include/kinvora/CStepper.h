#pragma once
// Command set of the stepper-motor controllers KRO and VAKT.
//
// Every board method checks the library mode first (export mode: nothing is
// sent, the empty Result comes back), then its arguments in order (the first
// failing one raises kinvora::Error with number kErrorBase + its 1-based
// position and source "vukKROLib." + method), then sends one frame and waits
// up to 3 s for the answer. The Result holds the transaction's code: 0 done,
// -1 port closed, -2 line busy, -3 time-out, -4 bad echo or unreadable answer.
//
// Read-back methods set their outputs to neutral values first (false, 0 or
// -1) and fill them only when the result is 0; any failure, also a closed
// port, comes back as -4 from them. Optional outputs are pointers that may be
// left null.
#include "kinvora/Export.h"
#include <cstdint>
#include <string>

#include "kinvora/Kinvora.h"
#include "kinvora/Variant.h"

namespace kinvora {

class KINVORA_API CStepper {
public:
    CStepper() = default;

    // ESC to every board at once: stop without a ramp. The frame has no address.
    Result Kill();
    // Stops the motor with its deceleration ramp.
    Result AxisStop(const std::string& strDevAddress = "A");
    // The eight low bits of the value, bit 7 first, a blank after bit 4 and
    // after bit 0 ("1010 0101 " for 165). Empty in export mode.
    std::string GetBinaryString(const int16_t& intDecimalValue);
    // The output port: bits 0 to 4 on a KRO, bit 0 on a VAKT; -1 unless the result is 0.
    Result GetPort(int16_t& intPortStatus, const std::string& strDevAddress = "A",
                   int32_t intBoardType = eBoard_KRO);
    // Writes the port. On a KRO the bits set in intMaskPort keep the state read
    // from the board (all bits 0 when that read fails); on a VAKT the mask is ignored.
    Result SetPort(const std::string& strDevAddress = "A", int32_t intBoardType = eBoard_KRO,
                   int16_t intMaskPort = 0, int16_t intPortToSet = 0);
    // True when bit intBit (0 to 4) of the five port bits is set.
    bool GetBit(int16_t intPortStatus, int16_t intBit);
    // Returns the five port bits of intBitStatus with bit intBit set (when
    // intBitStatus is not 0) or cleared (when it is 0); the port bits
    // unchanged when intBit is masked in intMaskPort or is not a port bit.
    // intBitStatus itself is left as it is.
    int16_t SetBit(const int16_t& intBitStatus, int16_t intBit, int16_t intMaskPort = 0);
    // Movement word: moving, trip point exceeded, clockwise rotation.
    Result MovementStates(bool& boolMoving, bool& boolTripPointExceed, bool& boolRotationCW,
                          const std::string& strDevAddress = "A");
    // KRO only (nothing is sent for a VAKT): inverts the sense of the trip point.
    Result InvertTrip(const std::string& strDevAddress = "A", int32_t intBoardType = eBoard_KRO);
    // KRO only: JOG speed, vSpeed 0 to 7650 pps, sent in units of 30 pps.
    Result SetJogSpeed(const std::string& strDevAddress = "A", int32_t intBoardType = eBoard_KRO,
                       const Variant& vSpeed = 0);
    // KRO only: speed divisor 1 to 255.
    Result SetSpeedDivisor(const std::string& strDevAddress = "A", int32_t intBoardType = eBoard_KRO,
                           int16_t intFactor = 1);
    Result SetHWParameters(const std::string& strDevAddress = "A", int32_t intBoardType = eBoard_KRO,
                           int32_t intAutoPowerDown = eAutoPowerDown_Active,
                           int32_t intEnablePolarity = eEnablePolarity_ActiveLow,
                           int32_t intLimitSwitchPolarity = eLimitSwitchPolarity_ActiveLow);
    // Runs to the home switch; intDirection 1 clockwise, 0 counter-clockwise.
    Result FindHome(const std::string& strDevAddress = "A", int32_t intBoardType = eBoard_KRO,
                    int32_t lngSpeed = 18, int16_t intDirection = 0);
    // Micro-steps per full step of a StepSizeEnum value; -1 for other values.
    int16_t GetDecValueByStepResolution(int32_t intResolution);
    Result SetStepResolution(const std::string& strDevAddress = "A", int32_t intBoardType = eBoard_KRO,
                             int32_t intResolution = eFull_Step);
    Result SetStartSpeed(const std::string& strDevAddress = "A", int32_t intBoardType = eBoard_KRO,
                         int32_t lngSpeed = 18);
    // 0 to 127 acceleration slope, 128 + n deceleration slope n.
    Result SetRampSlope(const std::string& strDevAddress = "A", int16_t intSlope = 0);
    // The sign of lngSpeed gives the direction (positive: clockwise).
    Result MoveAtConstantSpeed(const std::string& strDevAddress = "A", int32_t intBoardType = eBoard_KRO,
                               int32_t lngSpeed = 18);
    Result SetOrigin(const std::string& strDevAddress = "A", const Variant& vPosition = 0);
    Result GoToPosition(const std::string& strDevAddress = "A", const Variant& vPosition = 0);
    Result StoreParameters(const std::string& strDevAddress = "A");
    // A trip point of 0 switches it off; with bNegativeSignForTheZero it is
    // sent as "-0", a trip point at position 0.
    Result SetTripPoint(const std::string& strDevAddress = "A", const Variant& vPosition = 0,
                        bool bNegativeSignForTheZero = false);
    Result SetSlewSpeed(const std::string& strDevAddress = "A", int32_t intBoardType = eBoard_KRO,
                        int32_t lngSpeed = 18);
    Result Wait(const std::string& strDevAddress = "A", int32_t lngTimeMillisec = 0);
    // The board's parameter text, fields separated by single blanks (slope,
    // start speed, slew speed, trip point...). Returns the transaction's code.
    Result QueryParameters(std::string& strQueryResults, const std::string& strDevAddress = "A");
    // The position exactly as the board wrote it, as text (0 unless the result is 0).
    Result ReadPosition(Variant& vCurrentPosition, const std::string& strDevAddress = "A");
    Result ReadLimitSwitch_for_KRO(bool* boolHalfStepOutLevel = nullptr, bool* boolEnableOutLevel = nullptr,
                                   bool* boolQuarterStepOutLevel = nullptr,
                                   bool* boolHomeSwitchOutLevel = nullptr, bool* boolLimitAOutLevel = nullptr,
                                   bool* boolLimitBOutLevel = nullptr, const std::string& strDevAddress = "A");
    Result ReadResolution_for_VAKT(bool* boolRes0 = nullptr, bool* boolRes1 = nullptr, bool* boolRes2 = nullptr,
                                   bool* boolRes3 = nullptr, const std::string& strDevAddress = "A");
    Result ReadLimitSwitch_for_VAKT(bool* boolEnableOutLevel = nullptr, bool* boolHomeSwitchOutLevel = nullptr,
                                    bool* boolLimitAOutLevel = nullptr, bool* boolLimitBOutLevel = nullptr,
                                    const std::string& strDevAddress = "A");
    Result IndexPlus(const std::string& strDevAddress = "A", const Variant& vDistance = 0);
    Result IndexMinus(const std::string& strDevAddress = "A", const Variant& vDistance = 0);
    // Status word: positioning, constant speed, finding home, ramping.
    Result ReadStatus(bool* boolPositioning = nullptr, bool* boolConstantSpeed = nullptr,
                      bool* boolFindingHome = nullptr, bool* boolRamping = nullptr,
                      const std::string& strDevAddress = "A");
};

}  // namespace kinvora
