// The I/O controller command set CIOController.
#include "Bind.h"
#include "kinvora/CIOController.h"

namespace vukkinvora {

namespace {
using kinvora::CIOController;
}  // namespace

void bindIOController(py::module_& m) {
    py::handle infoType = resultType(m, "DevInfoResult", {"strDevInfo"}, "Result of CIOController.GetDevInfo.");
    py::handle inputType = resultType(m, "InputResult", {"intInputState"}, "Result of CIOController.GetInput.");
    py::handle changeType = resultType(m, "InputChangeResult", {"intRiseEdge", "intFallEdge"},
                                       "Result of CIOController.GetInputChange: inputs that rose and fell.");
    py::handle analogType = resultType(m, "AnalogInputResult", {"intVoltageRelative"},
                                       "Result of CIOController.GetAnalogInput: 0 to 255 for 0 to 10 V.");
    py::handle outputType = resultType(m, "OutputResult", {"intOutState"}, "Result of CIOController.GetOutput.");
    py::handle keyType = resultType(m, "FirstKeyResult", {"strKeyPressed"}, "Result of CIOController.GetFirstKey.");
    py::handle bufferType = resultType(m, "KeyboardBufferResult", {"strBufferKeysPressed"},
                                       "Result of CIOController.GetKeyboardBuffer.");
    py::handle encoderType = resultType(m, "EncoderPositionResult", {"lngPosition"},
                                        "Result of CIOController.GetEncoderPosition.");
    py::handle speedType = resultType(m, "EncoderSpeedResult", {"lngSpeed"},
                                      "Result of CIOController.GetEncoderSpeed.");

    const auto addr = py::arg("strDevAddress") = "A";
    const auto channel = py::arg("intOUTChannel") = 0;
    const auto initState = py::arg("intInitState") = 0;
    const auto t1 = py::arg("lngMillisecondsT1") = 100;
    const auto t2 = py::arg("lngMillisecondsT2") = 100;

    // Read methods: one text or number out, after the address.
    const auto readText = [](py::handle type, kinvora::Result (CIOController::*f)(std::string&, const std::string&)) {
        return [type, f](CIOController& io, const std::string& a) {
            WakeOnExit wake;
            std::string text;
            const auto result = (io.*f)(text, a);
            return type(result, lineText(text));
        };
    };

    py::class_<CIOController, std::shared_ptr<CIOController>>(
        m, "CIOController",
        "Commands of the I/O controllers RUNA and DOMA, from Kinvora.IOController. Board commands return the "
        "result code (0 done) or None when nothing was sent (export mode). Read methods return a named "
        "tuple: result first, then the outputs. Arguments out of range raise vukkinvora.Error.")
        .def("GetDevInfo", readText(infoType, &CIOController::GetDevInfo), addr, returnsDoc(infoType))
        .def(
            "GetInput",
            [inputType](CIOController& io, const std::string& a) {
                WakeOnExit wake;
                int16_t state = 0;
                const auto result = io.GetInput(state, a);
                return inputType(result, state);
            },
            addr, returnsDoc(inputType))
        .def(
            "GetInputChange",
            [changeType](CIOController& io, const std::string& a) {
                WakeOnExit wake;
                int16_t rise = 0, fall = 0;
                const auto result = io.GetInputChange(rise, fall, a);
                return changeType(result, rise, fall);
            },
            addr, returnsDoc(changeType))
        .def(
            "GetAnalogInput",
            [analogType](CIOController& io, const std::string& a, int16_t ch) {
                WakeOnExit wake;
                int16_t level = 0;
                const auto result = io.GetAnalogInput(level, a, ch);
                return analogType(result, level);
            },
            addr, py::arg("intAINChannel") = 0, returnsDoc(analogType))
        .def("SetOutput", waking(&CIOController::SetOutput), addr, py::arg("intOutStateMask") = 0)
        .def(
            "GetOutput",
            [outputType](CIOController& io, const std::string& a) {
                WakeOnExit wake;
                int16_t state = 0;
                const auto result = io.GetOutput(state, a);
                return outputType(result, state);
            },
            addr, returnsDoc(outputType))
        .def("SetSingleOutput", waking(&CIOController::SetSingleOutput), addr, channel, py::arg("intState") = 0)
        .def("PulseGen", waking(&CIOController::PulseGen), addr, channel, initState, t1)
        .def("SquareWaveGen", waking(&CIOController::SquareWaveGen), addr, channel, initState, t1, t2)
        .def("SquareWavePulseTrainGen", waking(&CIOController::SquareWavePulseTrainGen), addr, channel, initState,
             t1, t2, py::arg("intCounter") = 3)
        .def("GetFirstKey", readText(keyType, &CIOController::GetFirstKey), addr, returnsDoc(keyType))
        .def(
            "GetKeyboardBuffer",
            [bufferType](CIOController& io, const std::string& a, int16_t keys) {
                WakeOnExit wake;
                std::string text;
                const auto result = io.GetKeyboardBuffer(text, a, keys);
                return bufferType(result, lineText(text));
            },
            addr, py::arg("intNumOfKeys") = 16, returnsDoc(bufferType))
        .def("ClearDisplay", waking(&CIOController::ClearDisplay), addr)
        .def("ClearLineDisplay", waking(&CIOController::ClearLineDisplay), addr, py::arg("intLineNumber") = 0)
        .def("WriteLineDisplay", waking(&CIOController::WriteLineDisplay), addr, py::arg("intLineNumber") = 0,
             py::arg("strLineDisplayText") = "")
        .def("Backlight", waking(&CIOController::Backlight), addr, py::arg("intTime") = 0)
        .def("Buzzer", waking(&CIOController::Buzzer), addr, py::arg("intTime") = 1)
        .def(
            "GetEncoderPosition",
            [encoderType](CIOController& io, const std::string& a) {
                WakeOnExit wake;
                int32_t position = 0;
                const auto result = io.GetEncoderPosition(position, a);
                return encoderType(result, position);
            },
            addr, returnsDoc(encoderType))
        .def("SetEncoderPosition", waking(&CIOController::SetEncoderPosition), addr, py::arg("lngPosition") = 0)
        .def(
            "GetEncoderSpeed",
            [speedType](CIOController& io, const std::string& a) {
                WakeOnExit wake;
                int32_t speed = 0;
                const auto result = io.GetEncoderSpeed(speed, a);
                return speedType(result, speed);
            },
            addr, returnsDoc(speedType));
}

}  // namespace vukkinvora
