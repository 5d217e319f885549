#pragma once
// Command set of the I/O controllers RUNA and DOMA: identification, inputs,
// outputs and pulse generators, keyboard, display, backlight, buzzer and
// encoder. The same frames serve both models; a channel that a model lacks is
// the board's affair.
//
// Every board method returns the transaction's result code (0 done), or an
// empty Result when nothing was sent (export mode). Argument errors are raised
// as kinvora::Error before anything is sent. Read methods set their outputs to
// neutral values before sending and fill them only on result 0.
#include "kinvora/Export.h"
#include <cstdint>
#include <string>

#include "kinvora/Kinvora.h"

namespace kinvora {

class KINVORA_API CIOController {
public:
    CIOController() = default;

    // Inputs, outputs and pulse generation.
    Result GetDevInfo(std::string& strDevInfo, const std::string& strDevAddress = "A");
    Result GetInput(int16_t& intInputState, const std::string& strDevAddress = "A");
    Result GetInputChange(int16_t& intRiseEdge, int16_t& intFallEdge, const std::string& strDevAddress = "A");
    Result GetAnalogInput(int16_t& intVoltageRelative, const std::string& strDevAddress = "A",
                          int16_t intAINChannel = 0);
    Result SetOutput(const std::string& strDevAddress = "A", int16_t intOutStateMask = 0);
    Result GetOutput(int16_t& intOutState, const std::string& strDevAddress = "A");
    Result SetSingleOutput(const std::string& strDevAddress = "A", int16_t intOUTChannel = 0, int16_t intState = 0);
    Result PulseGen(const std::string& strDevAddress = "A", int16_t intOUTChannel = 0, int16_t intInitState = 0,
                    int32_t lngMillisecondsT1 = 100);
    Result SquareWaveGen(const std::string& strDevAddress = "A", int16_t intOUTChannel = 0,
                         int16_t intInitState = 0, int32_t lngMillisecondsT1 = 100,
                         int32_t lngMillisecondsT2 = 100);
    Result SquareWavePulseTrainGen(const std::string& strDevAddress = "A", int16_t intOUTChannel = 0,
                                   int16_t intInitState = 0, int32_t lngMillisecondsT1 = 100,
                                   int32_t lngMillisecondsT2 = 100, int16_t intCounter = 3);

    // Keyboard, display, backlight, buzzer and encoder.
    Result GetFirstKey(std::string& strKeyPressed, const std::string& strDevAddress = "A");
    Result GetKeyboardBuffer(std::string& strBufferKeysPressed, const std::string& strDevAddress = "A",
                             int16_t intNumOfKeys = 16);
    Result ClearDisplay(const std::string& strDevAddress = "A");
    Result ClearLineDisplay(const std::string& strDevAddress = "A", int16_t intLineNumber = 0);
    Result WriteLineDisplay(const std::string& strDevAddress = "A", int16_t intLineNumber = 0,
                            const std::string& strLineDisplayText = "");
    Result Backlight(const std::string& strDevAddress = "A", int16_t intTime = 0);
    Result Buzzer(const std::string& strDevAddress = "A", int16_t intTime = 1);
    Result GetEncoderPosition(int32_t& lngPosition, const std::string& strDevAddress = "A");
    Result SetEncoderPosition(const std::string& strDevAddress = "A", int32_t lngPosition = 0);
    Result GetEncoderSpeed(int32_t& lngSpeed, const std::string& strDevAddress = "A");
};

}  // namespace kinvora
