"""Argument errors: vukkinvora.Error with number, source and description, raised before anything is sent."""
import pytest

import vukkinvora as vk

BASE = vk.kErrorBase
KRO_SPEED = "The parameter <lngSpeed> is out of range, the value must be between 18 and 23000."
POSITION = "The parameter <vPosition> is out of range, the value must be between -8388607 and +8388607."

# (command set, method, arguments, offset, source, description)
CASES = [
    ("Stepper", "SetSlewSpeed", ("A", 0, 17), 3, "vukKROLib.SetSlewSpeed", KRO_SPEED),
    ("Stepper", "GoToPosition", ("A", 8388608), 2, "vukKROLib.GoToPosition", POSITION),
    ("Stepper", "GoToPosition", ("A", "-8388608"), 2, "vukKROLib.GoToPosition", POSITION),
    ("Stepper", "GoToPosition", ("A", float("nan")), 2, "vukKROLib.GoToPosition", POSITION),
    ("Stepper", "SetOrigin", ("A", float("-inf")), 2, "vukKROLib.SetOrigin", POSITION),
    ("Stepper", "SetTripPoint", ("A", 2 ** 100), 2, "vukKROLib.SetTripPoint", POSITION),
    ("Stepper", "SetPort", ("A", 0, 0, 32), 4, "vukKROLib.SetPort",
     "The parameter <intPortToSet> is out of range, the value must be between 0 and 31."),
    ("Stepper", "SetHWParameters", ("A", 0, 0, 0, 2), 5, "vukKROLib.SetHWParameters",
     "The parameter <intLimitSwitchPolarity> is out of range, the value must be between 0 and 1."),
    ("Stepper", "SetStepResolution", ("B", 1, 0), 3, "vukKROLib.SetStepResolution",
     "The parameter <intResolution> is out of range, the value must be between 1 and 14."),
    ("Stepper", "InvertTrip", ("A", 3), 2, "vukKROLib.InvertTrip",
     "The parameter <intBoardType> is out of range, the value must be between 0 and 2."),
    ("Stepper", "Wait", ("A", 65536), 2, "vukKROLib.Wait",
     "The parameter <lngTimeMillisec> is out of range, the value must be between 0 and 65535."),
    ("IOController", "SetOutput", ("C", -1), 2, "vukIOCLib.SetOutput",
     "The parameter <intOutStateMask> is out of range, the value must be between 0 and 255."),
    ("IOController", "PulseGen", ("C", 3, 1, 0), 4, "vukIOCLib.PulseGen",
     "The parameter <lngMillisecondsT1> is out of range, the value must be between 1 and 65535."),
    ("IOController", "SquareWavePulseTrainGen", ("C", 0, 0, 100, 100, 256), 6,
     "vukIOCLib.SquareWavePulseTrainGen",
     "The parameter <intCounter> is out of range, the value must be between 0 and 255."),
    ("IOController", "GetAnalogInput", ("C", 2), 3, "vukIOCLib.GetAnalogInput",
     "The parameter <intAINChannel> is out of range, the value must be between 0 and 1."),
    ("IOController", "WriteLineDisplay", ("C", 4, "x"), 2, "vukIOCLib.WriteLineDisplay",
     "The parameter <intLineNumber> is out of range, the value must be between 0 and 3."),
    (None, "RS232_ResetBoards", ("{",), 2, "VukKinvora:[ResetBoards]", None),
    # What would end a frame early or reset the net never reaches the line.
    (None, "SendCMDEx", ("A", "Z", "1\x002"), 3, "VukKinvora:[SendCMDEx]",
     "The parameter <CMDParams> holds NUL (character 0), which cannot be sent inside a command."),
    (None, "SendCMDEx", ("\x03", "Z", ""), 1, "VukKinvora:[SendCMDEx]",
     "The parameter <CMDDevAdd> holds Ctrl-C (character 3), which cannot be sent inside a command."),
    ("IOController", "WriteLineDisplay", ("C", 0, 'x"\nAO 777'), 3, "vukIOCLib.WriteLineDisplay",
     "The parameter <strLineDisplayText> holds LF (character 10), which cannot be sent inside a command."),
    ("Stepper", "ReadPosition", ("A\r",), 2, "vukKROLib.ReadPosition", None),
]


@pytest.mark.parametrize("command_set, method, args, offset, source, description", CASES,
                         ids=[f"{c[1]}{c[2]}" for c in CASES])
def test_argument_error(chain, command_set, method, args, offset, source, description):
    lib, _ = chain
    traffic = []
    lib.DebugComm = lambda request, answer: traffic.append(request)
    target = getattr(lib, command_set) if command_set else lib
    with pytest.raises(vk.Error) as raised:
        getattr(target, method)(*args)
    err = raised.value
    assert (err.number, err.source) == (BASE + offset, source)
    if description is not None:
        assert err.description == description
    assert isinstance(err, Exception) and err.description in str(err)
    assert traffic == []
    # The line is free afterwards: the next command goes through.
    assert lib.SendCMDEx("A", "Z", "").result == 0


def test_text_that_is_no_number_is_a_type_mismatch(chain):
    with pytest.raises(vk.Error) as raised:
        chain[0].Stepper.GoToPosition("A", "12abc")
    assert (raised.value.number, raised.value.description) == (13, "Type mismatch")


@pytest.mark.parametrize("call", [
    lambda lib: lib.IOController.SetOutput("C", 70000),      # beyond a 16-bit argument
    lambda lib: lib.IOController.SetOutput("C", 1.5),        # not a whole number
    lambda lib: lib.Stepper.GoToPosition("A", True),         # a bool is not a position
    lambda lib: lib.Stepper.GoToPosition("A", [1]),
    lambda lib: lib.Stepper.SetSlewSpeed("A", 0, 2 ** 40),   # beyond 32 bits
], ids=["int16-overflow", "float-for-int", "bool-position", "list-position", "int32-overflow"])
def test_wrong_python_types_raise_type_error(chain, call):
    with pytest.raises(TypeError):
        call(chain[0])


def test_progress_object_without_its_properties_is_a_type_mismatch(chain):
    with pytest.raises(vk.Error) as raised:
        chain[0].HookProgressBarForRS485(42)
    assert raised.value.number == 13
    assert raised.value.source.endswith(":[HookProgressBarForRS485]")


def test_port_errors_carry_the_property_name(chain):
    lib, _ = chain
    with pytest.raises(vk.Error) as raised:
        lib.COMSettings = "fast please"
    assert raised.value.source == "COMSettings"
    assert lib.COMSettings == "9600,n,8,1"


def test_error_is_raisable_from_python():
    err = vk.Error(5, "src", "text")
    assert (err.number, err.source, err.description) == (5, "src", "text")
    assert str(err) == "src: text (5)"
