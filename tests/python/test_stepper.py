"""CStepper from Python: a move and its read-backs against the simulated boards."""
import time

import pytest

import vukkinvora as vk

# Generous: a move of a few thousand steps takes well under a second on the simulator.
SETTLE_SECONDS = 30


def wait_until_stopped(stepper, address):
    end = time.monotonic() + SETTLE_SECONDS
    while time.monotonic() < end:
        status = stepper.ReadStatus(address)
        assert status.result == 0
        if not (status.boolPositioning or status.boolRamping):
            return
    pytest.fail("the motor did not stop")


@pytest.mark.parametrize("address, board, target", [
    ("A", vk.eBoard_KRO, 2000),
    ("A", vk.eBoard_KRO, "-1500"),          # a Variant given as text
    ("B", vk.eBoard_VAKT_on_A, 3000.0),     # and as a float
])
def test_move_and_read_back(chain, address, board, target):
    lib, _ = chain
    stepper = lib.Stepper
    assert stepper.SetStartSpeed(address, board, 400) == 0
    assert stepper.SetSlewSpeed(address, board, 8000) == 0
    assert stepper.GoToPosition(address, target) == 0
    wait_until_stopped(stepper, address)

    position = stepper.ReadPosition(address)
    assert position == (0, str(int(float(target))))
    assert position.vCurrentPosition == str(int(float(target)))

    moves = stepper.MovementStates(address)
    assert moves.result == 0 and moves.boolMoving is False
    assert moves.boolRotationCW is (float(target) > 0)

    params = stepper.QueryParameters(address)
    assert params.result == 0
    assert params.strQueryResults.split()[1:3] == ["400", "8000"]

    status = stepper.ReadStatus(address)
    assert status == (0, False, False, False, False)


def test_relative_moves_and_origin(chain):
    lib, _ = chain
    s = lib.Stepper
    assert s.SetOrigin("A", 100) == 0
    assert s.ReadPosition("A").vCurrentPosition == "100"
    assert s.IndexPlus("A", 250) == 0
    wait_until_stopped(s, "A")
    assert s.IndexMinus("A", 50) == 0
    wait_until_stopped(s, "A")
    assert s.ReadPosition("A") == (0, "300")


def test_constant_speed_then_stop(chain):
    lib, _ = chain
    s = lib.Stepper
    assert s.MoveAtConstantSpeed("A", vk.eBoard_KRO, -2000) == 0
    moving = s.MovementStates("A")
    assert moving.result == 0 and moving.boolMoving and not moving.boolRotationCW
    assert s.ReadStatus("A").boolConstantSpeed
    end = time.monotonic() + SETTLE_SECONDS
    while int(s.ReadPosition("A").vCurrentPosition) > -100:
        assert time.monotonic() < end, "the motor does not run"
    assert s.AxisStop("A") == 0
    wait_until_stopped(s, "A")
    assert int(s.ReadPosition("A").vCurrentPosition) < -100


def test_port_and_switch_read_backs(chain):
    lib, _ = chain
    s = lib.Stepper
    assert s.SetPort("A", vk.eBoard_KRO, 0, 21) == 0
    assert s.GetPort("A", vk.eBoard_KRO) == (0, 21)
    # The masked bits keep what the board holds: 21 & 3 | 8 & ~3 = 9.
    assert s.SetPort("A", vk.eBoard_KRO, intMaskPort=3, intPortToSet=8) == 0
    assert s.GetPort("A").intPortStatus == 9
    assert s.SetPort("B", vk.eBoard_VAKT_on_A, intPortToSet=1) == 0
    assert s.GetPort("B", vk.eBoard_VAKT_on_A) == (0, 1)

    kro = s.ReadLimitSwitch_for_KRO("A")
    assert kro.result == 0 and len(kro) == 7
    assert all(isinstance(level, bool) for level in kro[1:])
    vakt = s.ReadLimitSwitch_for_VAKT("B")
    assert vakt.result == 0 and len(vakt) == 5

    assert s.SetStepResolution("B", vk.eBoard_VAKT_on_A, vk.e16_Step) == 0
    res = s.ReadResolution_for_VAKT("B")
    # e16_Step goes out as selector 3: bits 0 and 1.
    assert res == (0, True, True, False, False)


def test_read_backs_of_an_absent_board_keep_neutral_outputs(chain):
    lib, sim = chain
    s = lib.Stepper
    sim.control("fault no-echo on")
    assert s.GetPort("A") == (-4, -1)
    assert s.ReadStatus("A") == (-4, False, False, False, False)
    assert s.ReadPosition("A").result == -4
    lib.COMPortOpen = False
    assert s.AxisStop("A") == -1
    assert s.MovementStates("A") == (-4, False, False, False)


def test_local_utilities(chain):
    lib, _ = chain
    s = lib.Stepper
    assert s.GetBinaryString(165) == "1010 0101 "
    assert s.GetBinaryString(5) == "0000 0101 "
    assert [s.GetDecValueByStepResolution(r) for r in (0, 3, 9, 14, 15)] == [1, 8, 5, 250, -1]
    assert s.GetBit(21, 2) is True and s.GetBit(21, 1) is False and s.GetBit(255, 5) is False


@pytest.mark.parametrize("method, args", [
    ("SetJogSpeed", ("B", vk.eBoard_VAKT_on_A, 300)),
    ("SetSpeedDivisor", ("B", vk.eBoard_VAKT_on_B, 4)),
    ("InvertTrip", ("B", vk.eBoard_VAKT_on_A)),
])
def test_kro_only_commands_send_nothing_for_a_vakt(chain, method, args):
    lib, _ = chain
    traffic = []
    lib.DebugComm = lambda request, answer: traffic.append(request)
    assert getattr(lib.Stepper, method)(*args) is None
    assert traffic == []
