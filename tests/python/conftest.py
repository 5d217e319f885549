"""Fixtures: kinvora-sim on a pseudo-terminal as port 1 of a fresh front object."""
import gc
import os
import subprocess

import pytest

import vukkinvora


class Sim:
    """A running kinvora-sim: its pty path and its control lines on stdin."""

    def __init__(self, *args):
        exe = os.environ.get("KINVORA_SIM")
        if not exe:
            pytest.skip("KINVORA_SIM names no kinvora-sim binary")
        self.proc = subprocess.Popen([exe, *args], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.path = self.proc.stdout.readline().strip()
        assert self.path.startswith("/dev/"), "kinvora-sim printed no pty path"

    def control(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        reply = self.proc.stdout.readline().strip()
        assert reply == "ok", f"{line!r}: {reply}"

    def close(self):
        self.proc.stdin.close()
        self.proc.terminate()  # the simulator outlives its stdin
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def _open(sim):
    os.environ["KINVORA_COM1"] = sim.path
    lib = vukkinvora.Kinvora()
    lib.COMPort = 1
    lib.COMPortOpen = True
    assert lib.COMPortOpen
    return lib


def _shut(lib, sim):
    lib.DebugComm = None
    lib.LibMode = vukkinvora.eLibNormal
    lib.COMPortOpen = False
    sim.close()
    # A front object that ends later would close the next test's port.
    gc.collect()


@pytest.fixture
def chain():
    """An RS232 chain KRO (A), VAKT (B), RUNA (C), DOMA (D) and an open front object."""
    sim = Sim("--net", "rs232", "--boards", "KRO,VAKT,RUNA,DOMA")
    lib = _open(sim)
    yield lib, sim
    _shut(lib, sim)


@pytest.fixture
def rs485():
    """An RS485 net with a KRO at A and a RUNA at c."""
    sim = Sim("--net", "rs485", "--boards", "A=KRO,c=RUNA")
    lib = _open(sim)
    yield lib, sim
    _shut(lib, sim)
