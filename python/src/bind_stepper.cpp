// The stepper command set CStepper.
#include "Bind.h"
#include "kinvora/CStepper.h"

namespace vukkinvora {

namespace {
using kinvora::CStepper;
using kinvora::Variant;
}  // namespace

// As for the I/O controller, read methods go through ReadOut with their output types in order and
// board commands go through waking; the two limit-switch reads, the resolution read and ReadStatus
// use ReadOut<...>::through instead of into.
void bindStepper(py::module_& m) {
    // GetPort is the only read here that passes an output list to into, {int16_t(-1)}; this
    // docstring gives -1 as the port whenever the result is not 0.
    py::handle portType = resultType(m, "GetPortResult", {"intPortStatus"},
                                     "Result of CStepper.GetPort: the result code and the port (-1 unless 0).");
    py::handle moveType = resultType(m, "MovementStatesResult", {"boolMoving", "boolTripPointExceed", "boolRotationCW"},
                                     "Result of CStepper.MovementStates.");
    py::handle queryType = resultType(m, "QueryParametersResult", {"strQueryResults"},
                                      "Result of CStepper.QueryParameters: the board's parameter text.");
    // vCurrentPosition is a Variant in C++; this docstring says it reaches Python as the board's
    // own text, so a number has to be parsed from it, for example int(r.vCurrentPosition).
    py::handle positionType = resultType(m, "ReadPositionResult", {"vCurrentPosition"},
                                         "Result of CStepper.ReadPosition: the position as the board wrote "
                                         "it, a str (0 unless the result is 0).");
    // Six output levels for the KRO here and four for the VAKT below; in the tuple they follow the
    // result code in the order of this field list.
    py::handle kroSwitchType = resultType(
        m, "LimitSwitchKROResult",
        {"boolHalfStepOutLevel", "boolEnableOutLevel", "boolQuarterStepOutLevel", "boolHomeSwitchOutLevel",
         "boolLimitAOutLevel", "boolLimitBOutLevel"},
        "Result of CStepper.ReadLimitSwitch_for_KRO.");
    py::handle resolutionType = resultType(m, "ResolutionVAKTResult", {"boolRes0", "boolRes1", "boolRes2", "boolRes3"},
                                           "Result of CStepper.ReadResolution_for_VAKT.");
    py::handle vaktSwitchType = resultType(
        m, "LimitSwitchVAKTResult",
        {"boolEnableOutLevel", "boolHomeSwitchOutLevel", "boolLimitAOutLevel", "boolLimitBOutLevel"},
        "Result of CStepper.ReadLimitSwitch_for_VAKT.");
    py::handle statusType = resultType(m, "ReadStatusResult",
                                       {"boolPositioning", "boolConstantSpeed", "boolFindingHome", "boolRamping"},
                                       "Result of CStepper.ReadStatus.");

    // Same address argument and default as for the I/O controller; every method below takes it
    // first except Kill, GetBinaryString, GetBit, SetBit and GetDecValueByStepResolution.
    const auto addr = py::arg("strDevAddress") = "A";
    // The cast makes the default a plain int32_t, which pybind11 turns into a Python int when the
    // binding is built; callers may pass a BoardTypeEnum member because an IntEnum member is an
    // int, and board always follows addr.
    const auto board = py::arg("intBoardType") = static_cast<int32_t>(kinvora::eBoard_KRO);

    // With the std::shared_ptr holder and no py::init, Python gets its CStepper only from
    // Kinvora.Stepper. Kill takes no address because ESC goes to every board. GetBinaryString,
    // GetBit, SetBit and GetDecValueByStepResolution are bound without waking. SetHWParameters
    // defaults to active auto power-down and active-low enable and limit-switch polarity, and the
    // speed arguments default to 18.
    py::class_<CStepper, std::shared_ptr<CStepper>>(
        m, "CStepper",
        "Commands of the stepper controllers KRO and VAKT, from Kinvora.Stepper. Board commands return the "
        "result code (0 done, -1 port closed, -2 line busy, -3 time-out, -4 bad or unreadable answer), or "
        "None when nothing was sent (export mode, or a KRO-only command for a VAKT). Read-backs return a "
        "named tuple: result first, then the outputs. Arguments out of range raise vukkinvora.Error.")
        .def("Kill", waking(&CStepper::Kill), "ESC to every board: stop without a ramp.")
        .def("AxisStop", waking(&CStepper::AxisStop), addr)
        .def(
            "GetBinaryString", [](CStepper& s, int16_t v) { return s.GetBinaryString(v); },
            py::arg("intDecimalValue"))
        .def("GetPort", ReadOut<int16_t>::into(portType, &CStepper::GetPort, {int16_t(-1)}),
             addr, board, returnsDoc(portType))
        .def("SetPort", waking(&CStepper::SetPort), addr, board, py::arg("intMaskPort") = 0,
             py::arg("intPortToSet") = 0)
        .def("GetBit", &CStepper::GetBit, py::arg("intPortStatus"), py::arg("intBit"))
        .def(
            "SetBit", [](CStepper& s, int16_t status, int16_t bit, int16_t mask) { return s.SetBit(status, bit, mask); },
            py::arg("intBitStatus"), py::arg("intBit"), py::arg("intMaskPort") = 0,
            "The five port bits of intBitStatus with bit intBit set (intBitStatus not 0) or cleared.")
        .def("MovementStates", ReadOut<bool, bool, bool>::into(moveType, &CStepper::MovementStates),
             addr, returnsDoc(moveType))
        .def("InvertTrip", waking(&CStepper::InvertTrip), addr, board)
        .def("SetJogSpeed", waking(&CStepper::SetJogSpeed), addr, board, py::arg("vSpeed") = 0)
        .def("SetSpeedDivisor", waking(&CStepper::SetSpeedDivisor), addr, board, py::arg("intFactor") = 1)
        .def("SetHWParameters", waking(&CStepper::SetHWParameters), addr, board,
             py::arg("intAutoPowerDown") = static_cast<int32_t>(kinvora::eAutoPowerDown_Active),
             py::arg("intEnablePolarity") = static_cast<int32_t>(kinvora::eEnablePolarity_ActiveLow),
             py::arg("intLimitSwitchPolarity") = static_cast<int32_t>(kinvora::eLimitSwitchPolarity_ActiveLow))
        .def("FindHome", waking(&CStepper::FindHome), addr, board, py::arg("lngSpeed") = 18,
             py::arg("intDirection") = 0)
        .def("GetDecValueByStepResolution", &CStepper::GetDecValueByStepResolution, py::arg("intResolution"))
        .def("SetStepResolution", waking(&CStepper::SetStepResolution), addr, board,
             py::arg("intResolution") = static_cast<int32_t>(kinvora::eFull_Step))
        .def("SetStartSpeed", waking(&CStepper::SetStartSpeed), addr, board, py::arg("lngSpeed") = 18)
        .def("SetRampSlope", waking(&CStepper::SetRampSlope), addr, py::arg("intSlope") = 0)
        .def("MoveAtConstantSpeed", waking(&CStepper::MoveAtConstantSpeed), addr, board, py::arg("lngSpeed") = 18)
        .def("SetOrigin", waking(&CStepper::SetOrigin), addr, py::arg("vPosition") = 0)
        .def("GoToPosition", waking(&CStepper::GoToPosition), addr, py::arg("vPosition") = 0)
        .def("StoreParameters", waking(&CStepper::StoreParameters), addr)
        .def("SetTripPoint", waking(&CStepper::SetTripPoint), addr, py::arg("vPosition") = 0,
             py::arg("bNegativeSignForTheZero") = false)
        .def("SetSlewSpeed", waking(&CStepper::SetSlewSpeed), addr, board, py::arg("lngSpeed") = 18)
        .def("Wait", waking(&CStepper::Wait), addr, py::arg("lngTimeMillisec") = 0)
        .def("QueryParameters", ReadOut<std::string>::into(queryType, &CStepper::QueryParameters),
             addr, returnsDoc(queryType))
        .def("ReadPosition", ReadOut<Variant>::into(positionType, &CStepper::ReadPosition),
             addr, returnsDoc(positionType))
        .def("ReadLimitSwitch_for_KRO",
             ReadOut<bool, bool, bool, bool, bool, bool>::through(kroSwitchType, &CStepper::ReadLimitSwitch_for_KRO),
             addr, returnsDoc(kroSwitchType))
        .def("ReadResolution_for_VAKT",
             ReadOut<bool, bool, bool, bool>::through(resolutionType, &CStepper::ReadResolution_for_VAKT),
             addr, returnsDoc(resolutionType))
        .def("ReadLimitSwitch_for_VAKT",
             ReadOut<bool, bool, bool, bool>::through(vaktSwitchType, &CStepper::ReadLimitSwitch_for_VAKT),
             addr, returnsDoc(vaktSwitchType))
        .def("IndexPlus", waking(&CStepper::IndexPlus), addr, py::arg("vDistance") = 0)
        .def("IndexMinus", waking(&CStepper::IndexMinus), addr, py::arg("vDistance") = 0)
        .def("ReadStatus", ReadOut<bool, bool, bool, bool>::through(statusType, &CStepper::ReadStatus),
             addr, returnsDoc(statusType));
}

}  // namespace vukkinvora
