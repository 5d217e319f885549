// The I/O controller command set CIOController.
#include "Bind.h"
#include "kinvora/CIOController.h"

namespace vukkinvora {

namespace {
using kinvora::CIOController;
}  // namespace

// Read methods go through ReadOut<...>::into, whose template arguments list the C++ output types
// in order and whose first argument is the result type built below; board commands go through
// waking and return what the library returns.
void bindIOController(py::module_& m) {
    // Each field list names only the outputs; the class docstring says the tuple puts the result
    // code first, so GetInputChange yields (result, intRiseEdge, intFallEdge).
    py::handle infoType = resultType(m, "DevInfoResult", {"strDevInfo"}, "Result of CIOController.GetDevInfo.");
    py::handle inputType = resultType(m, "InputResult", {"intInputState"}, "Result of CIOController.GetInput.");
    py::handle changeType = resultType(m, "InputChangeResult", {"intRiseEdge", "intFallEdge"},
                                       "Result of CIOController.GetInputChange: inputs that rose and fell.");
    // On the scale in this docstring, a reading of 128 stands for 128 / 255 × 10 ≈ 5.02 V, and 255
    // for the full 10 V.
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

    // These keyword arguments and their defaults are shared by several methods below; addr comes
    // first in every method of this class, so a bare call such as GetInput() addresses board A.
    const auto addr = py::arg("strDevAddress") = "A";
    const auto channel = py::arg("intOUTChannel") = 0;
    const auto initState = py::arg("intInitState") = 0;
    // pybind11 matches py::arg entries to parameters by position, so channel, initState, T1 and T2
    // must follow the parameter order of the generator methods; both times default to 100 ms, and
    // the pulse train adds intCounter with a default of 3.
    const auto t1 = py::arg("lngMillisecondsT1") = 100;
    const auto t2 = py::arg("lngMillisecondsT2") = 100;

    // With the std::shared_ptr holder and no py::init, Python code cannot create a CIOController
    // and gets it from Kinvora.IOController; pybind11 requires one py::arg per visible parameter,
    // so each read method lists only its inputs and its outputs come back in the named tuple.
    py::class_<CIOController, std::shared_ptr<CIOController>>(
        m, "CIOController",
        "Commands of the I/O controllers RUNA and DOMA, from Kinvora.IOController. Board commands return the "
        "result code (0 done) or None when nothing was sent (export mode). Read methods return a named "
        "tuple: result first, then the outputs. Arguments out of range raise vukkinvora.Error.")
        .def("GetDevInfo", ReadOut<std::string>::into(infoType, &CIOController::GetDevInfo), addr, returnsDoc(infoType))
        .def("GetInput", ReadOut<int16_t>::into(inputType, &CIOController::GetInput), addr, returnsDoc(inputType))
        .def("GetInputChange", ReadOut<int16_t, int16_t>::into(changeType, &CIOController::GetInputChange),
             addr, returnsDoc(changeType))
        .def("GetAnalogInput", ReadOut<int16_t>::into(analogType, &CIOController::GetAnalogInput),
             addr, py::arg("intAINChannel") = 0, returnsDoc(analogType))
        .def("SetOutput", waking(&CIOController::SetOutput), addr, py::arg("intOutStateMask") = 0)
        .def("GetOutput", ReadOut<int16_t>::into(outputType, &CIOController::GetOutput), addr, returnsDoc(outputType))
        .def("SetSingleOutput", waking(&CIOController::SetSingleOutput), addr, channel, py::arg("intState") = 0)
        .def("PulseGen", waking(&CIOController::PulseGen), addr, channel, initState, t1)
        .def("SquareWaveGen", waking(&CIOController::SquareWaveGen), addr, channel, initState, t1, t2)
        .def("SquareWavePulseTrainGen", waking(&CIOController::SquareWavePulseTrainGen), addr, channel, initState,
             t1, t2, py::arg("intCounter") = 3)
        .def("GetFirstKey", ReadOut<std::string>::into(keyType, &CIOController::GetFirstKey), addr, returnsDoc(keyType))
        .def("GetKeyboardBuffer", ReadOut<std::string>::into(bufferType, &CIOController::GetKeyboardBuffer),
             addr, py::arg("intNumOfKeys") = 16, returnsDoc(bufferType))
        .def("ClearDisplay", waking(&CIOController::ClearDisplay), addr)
        .def("ClearLineDisplay", waking(&CIOController::ClearLineDisplay), addr, py::arg("intLineNumber") = 0)
        .def("WriteLineDisplay", waking(&CIOController::WriteLineDisplay), addr, py::arg("intLineNumber") = 0,
             py::arg("strLineDisplayText") = "")
        .def("Backlight", waking(&CIOController::Backlight), addr, py::arg("intTime") = 0)
        .def("Buzzer", waking(&CIOController::Buzzer), addr, py::arg("intTime") = 1)
        .def("GetEncoderPosition", ReadOut<int32_t>::into(encoderType, &CIOController::GetEncoderPosition),
             addr, returnsDoc(encoderType))
        .def("SetEncoderPosition", waking(&CIOController::SetEncoderPosition), addr, py::arg("lngPosition") = 0)
        .def("GetEncoderSpeed", ReadOut<int32_t>::into(speedType, &CIOController::GetEncoderSpeed),
             addr, returnsDoc(speedType));
}

}  // namespace vukkinvora
