"""CIOController from Python: outputs, inputs, display and encoder round trips."""
import pytest

import vukkinvora as vk


@pytest.mark.parametrize("address, model", [("C", "RUNA"), ("D", "DOMA")])
def test_identity(chain, address, model):
    io = chain[0].IOController
    info = io.GetDevInfo(address)
    assert info.result == 0
    assert info.strDevInfo.split()[1].startswith(model)


def test_outputs_round_trip(chain):
    io = chain[0].IOController
    for mask in (0, 165, 255, 90):
        assert io.SetOutput("C", mask) == 0
        assert io.GetOutput("C") == (0, mask)
    assert io.SetSingleOutput("C", 0, 1) == 0
    assert io.SetSingleOutput("C", 3, 0) == 0
    assert io.GetOutput("C").intOutState == 90 - 8 + 1


def test_inputs_and_edges_round_trip(chain):
    lib, sim = chain
    io = lib.IOController
    sim.control("inputs C 5")
    assert io.GetInput("C") == (0, 5)
    io.GetInputChange("C")  # forget the edges so far
    sim.control("input C 1 1")
    sim.control("input C 0 0")
    assert io.GetInputChange("C") == (0, 2, 1)
    assert io.GetInput("C").intInputState == 6
    assert io.GetInputChange("C") == (0, 0, 0)


def test_display_keys_and_encoder(chain):
    lib, sim = chain
    io = lib.IOController
    assert io.WriteLineDisplay("C", 1, "Ready") == 0
    assert io.ClearLineDisplay("C", 1) == 0
    assert io.ClearDisplay("C") == 0
    assert io.Backlight("C", 255) == 0
    assert io.Buzzer("C") == 0
    sim.control("key C 12#*5")
    assert io.GetFirstKey("C") == (0, "1")
    assert io.GetKeyboardBuffer("C", intNumOfKeys=3) == (0, "2#*")
    assert io.GetKeyboardBuffer("C") == (0, "5")
    assert io.SetEncoderPosition("C", -12345) == 0
    assert io.GetEncoderPosition("C") == (0, -12345)
    speed = io.GetEncoderSpeed("C")
    assert speed.result == 0 and isinstance(speed.lngSpeed, int)
    analog = io.GetAnalogInput("C", intAINChannel=1)
    assert analog.result == 0 and 0 <= analog.intVoltageRelative <= 255


def test_failed_reads_report_minus_four_and_neutral_outputs(chain):
    lib, sim = chain
    io = lib.IOController
    sim.control("fault no-echo on")
    assert io.GetInput("C") == (-4, 0)
    assert io.GetInputChange("C") == (-4, 0, 0)
    lib.COMPortOpen = False
    assert io.GetDevInfo("C") == (-1, "")
    assert io.GetEncoderPosition("C").result != 0


def test_export_mode_sends_nothing(chain):
    lib, _ = chain
    traffic = []
    lib.DebugComm = lambda request, answer: traffic.append(request)
    lib.LibMode = vk.eLibExport
    assert lib.LibMode == vk.LibModeEnum.eLibExport
    assert lib.IOController.SetOutput("C", 255) is None
    assert lib.IOController.GetInput("C") == (None, 0)
    assert lib.Stepper.AxisStop("A") is None
    assert lib.Stepper.GetBinaryString(5) == ""
    assert traffic == []
    assert lib.SendCMDEx("C", "R", "").result == 0  # raw commands still go out
    assert traffic == ["CR <LF>"]
    lib.LibMode = 2  # ignored
    assert lib.LibMode == vk.eLibExport
