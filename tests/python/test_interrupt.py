"""Ctrl-C ends every wait of the library: KeyboardInterrupt arrives at once,
the line is free and the port works afterwards."""
import os
import signal
import subprocess
import threading
import time

import pytest

import vukkinvora as vk
from conftest import Sim, _open, _shut

# The signal comes this long into the wait; KeyboardInterrupt must follow
# within about a second (the library looks every 100 ms; the machine is loaded).
SIGNAL_AFTER = 0.5
LATEST = 1.5
RESCUE_AFTER = 8.0


@pytest.fixture
def echo_line():
    """An RS232 chain without boards: the line gives back every byte sent."""
    sim = Sim("--net", "rs232", "--boards", "")
    lib = _open(sim)
    yield lib, sim
    _shut(lib, sim)


def _interrupt(lib, wait, sender="process", after=SIGNAL_AFTER):
    """Runs `wait` with SIGINT sent into it; returns the seconds from the start
    of the signal to KeyboardInterrupt (None when the wait ended without it).

    sender "process": another process kills this one, as Ctrl-C in a terminal
    does. "thread": a thread of this process takes the signal itself, so the
    main thread's sleep is not cut short and only the library's own look at
    the signals can end the wait."""
    done = threading.Event()

    def rescue():
        # Ends a wait that Ctrl-C could not end, so that the test fails instead of hanging.
        if not done.wait(RESCUE_AFTER):
            lib.StopWaitEx = True
            lib.RS485_StopScanNetEx()
            lib.COMPortOpen = False

    def by_thread():
        time.sleep(after)
        signal.pthread_kill(threading.get_ident(), signal.SIGINT)

    threading.Thread(target=rescue, daemon=True).start()
    if sender == "process":
        killer = subprocess.Popen(["sh", "-c", f"sleep {after}; kill -INT {os.getpid()}"])
        sent = killer.wait
    else:
        killer = threading.Thread(target=by_thread, daemon=True)
        killer.start()
        sent = killer.join
    t0 = time.monotonic()
    try:
        wait()
    except KeyboardInterrupt:
        return time.monotonic() - t0 - after
    finally:
        done.set()
    # No KeyboardInterrupt from the wait: take the late one here, not in a later test.
    try:
        sent()
        time.sleep(0.2)
    except KeyboardInterrupt:
        pass
    return None


# name: (line, fault, seconds into the wait for the signal, wait)
WAITS = {
    "WaitEx(15000)": ("echo_line", None, SIGNAL_AFTER, lambda lib: lib.WaitEx(15000)),
    "WaitEx(inf)": ("echo_line", None, SIGNAL_AFTER, lambda lib: lib.WaitEx(float("inf"))),
    # After the reset's 1 s pause the chain's LF comes back, the returned
    # address never does: a wait of up to 1000 s.
    "RS232 reset": ("echo_line", None, 1.8, lambda lib: lib.RS232_ResetBoards("A")),
    "answer wait": ("chain", "fault no-lf on", SIGNAL_AFTER,
                    lambda lib: lib.SendCMDEx("A", "Z", "", sngTimeoutAnswer=float("inf"))),
}


@pytest.mark.parametrize("name", list(WAITS))
@pytest.mark.parametrize("sender", ["process", "thread"])
def test_ctrl_c_ends_the_wait_and_leaves_the_port_usable(request, name, sender):
    line, fault, after, wait = WAITS[name]
    lib, sim = request.getfixturevalue(line)
    if fault:
        sim.control(fault)
    took = _interrupt(lib, lambda: wait(lib), sender, after)
    assert took is not None, f"{name}: no KeyboardInterrupt"
    assert took < LATEST, f"{name}: KeyboardInterrupt {took:.2f} s after the signal"
    sim.control("fault clear")
    assert lib.COMPortOpen
    # The line is free: no 3 s wait for it, and the echo comes back.
    t0 = time.monotonic()
    assert lib.SendCMDEx("A", "Z", "", sngTimeoutAnswer=1).result == 0
    assert time.monotonic() - t0 < 2.5
    assert lib.StopWaitEx is False


def test_ctrl_c_ends_an_answer_wait_in_export_mode(chain):
    lib, sim = chain
    lib.LibMode = vk.eLibExport  # no client events, but still no endless wait
    sim.control("fault no-lf on")
    took = _interrupt(lib, lambda: lib.SendCMDEx("A", "Z", "", sngTimeoutAnswer=10))
    assert took is not None and took < LATEST, took
    sim.control("fault clear")
    assert lib.SendCMDEx("A", "Z", "", sngTimeoutAnswer=1).result == 0


def test_a_signal_handler_that_returns_lets_the_wait_go_on(echo_line):
    lib, _ = echo_line
    calls = []
    old = signal.signal(signal.SIGUSR1, lambda *_: calls.append(time.monotonic()))
    try:
        threading.Timer(0.2, lambda: os.kill(os.getpid(), signal.SIGUSR1)).start()
        t0 = time.monotonic()
        lib.WaitEx(1000)
        assert time.monotonic() - t0 >= 0.95
    finally:
        signal.signal(signal.SIGUSR1, old)
    # The handler ran during the wait, not after it.
    assert len(calls) == 1 and calls[0] - t0 < 0.9
