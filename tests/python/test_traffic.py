"""DebugComm: a Python callable sees every exchange, escaped, on the newest front object."""
import gc
import sys

import vukkinvora as vk


def test_callback_sees_request_and_answer(chain):
    lib, _ = chain
    traffic = []
    lib.DebugComm = lambda request, answer: traffic.append((request, answer))
    assert lib.DebugComm is not None
    assert lib.Stepper.GoToPosition("A", 2000) == 0
    assert lib.IOController.GetDevInfo("C").result == 0
    assert lib.Stepper.Kill() == 0
    assert traffic[0] == ("AR 2000<LF>", "")
    assert traffic[1] == ("CM <LF>", "Vuk RUNA FW1.0")
    assert traffic[2][0] == "<ESC> <LF>"
    lib.DebugComm = None
    lib.Stepper.AxisStop("A")
    assert len(traffic) == 3


def test_on_debug_comm_and_the_newest_front_object(chain):
    lib, _ = chain
    first, second = [], []
    lib.onDebugComm(lambda r, a: first.append(r))
    newer = vk.Kinvora()
    newer.DebugComm = lambda r, a: second.append(r)
    assert newer.SendCMDEx("A", "Z", "").result == 0
    assert (first, second) == ([], ["AZ <LF>"])
    assert newer.Stepper is lib.Stepper
    # Ending a front object closes the shared port.
    newer.DebugComm = None
    del newer
    gc.collect()
    assert lib.COMPortOpen is False


def test_a_failing_callback_does_not_break_the_transaction(chain, monkeypatch):
    lib, _ = chain
    reported = []
    monkeypatch.setattr(sys, "unraisablehook", lambda info: reported.append(info.exc_type))

    def handler(request, answer):
        raise RuntimeError("handler bug")

    lib.DebugComm = handler
    assert lib.IOController.SetOutput("C", 7) == 0
    assert lib.IOController.GetOutput("C") == (0, 7)
    assert reported == [RuntimeError, RuntimeError]


def test_callback_may_call_back_into_the_library(chain):
    lib, _ = chain
    seen = []

    def handler(request, answer):
        seen.append(request)
        if request.startswith("CO"):
            seen.append(lib.Stepper.GetBinaryString(3))

    lib.DebugComm = handler
    assert lib.IOController.SetOutput("C", 3) == 0
    assert seen == ["CO 3<LF>", "0000 0011 "]


def test_non_callable_is_refused(chain):
    import pytest
    with pytest.raises(TypeError):
        chain[0].DebugComm = 5


def test_handler_may_replace_or_remove_itself_while_it_runs(chain):
    lib, _ = chain
    seen = []

    def second(request, answer):
        seen.append(("second", request))
        lib.DebugComm = None

    def first(request, answer):
        seen.append(("first", request))
        lib.DebugComm = second

    lib.DebugComm = first
    for _ in range(3):
        assert lib.SendCMDEx("A", "Z", "").result == 0
    assert seen == [("first", "AZ <LF>"), ("second", "AZ <LF>")]
    assert lib.DebugComm is None
