"""The port mapping from Python: the same file the panel and kinvora-cli use."""
import os
import subprocess

import pytest

import vukkinvora


@pytest.fixture
def config(tmp_path, monkeypatch):
    """A mapping file of this test's own, and no variable over port 4."""
    monkeypatch.setenv("XDG_CONFIG_HOME", str(tmp_path))
    monkeypatch.delenv("KINVORA_COM4", raising=False)
    vukkinvora.SetPortDevice(4, "")
    yield tmp_path / "kinvora" / "ports.conf"


def test_a_stored_mapping_is_shown_used_and_removed(config, rs485):
    lib, sim = rs485
    assert vukkinvora.PortMapFiles()[1] == str(config)
    vukkinvora.SavePortMapping(4, sim.path)
    info = vukkinvora.ports()[3]
    assert info == vukkinvora.PortInfo(4, sim.path, True, "user", str(config))
    assert "COM4 = " + sim.path in config.read_text()
    # Port 4 now opens the simulator.
    lib.COMPortOpen = False
    lib.COMPort = 4
    lib.COMPortOpen = True
    assert lib.SendCMDEx("A", "V", "1000").result == 0
    lib.COMPortOpen = False
    lib.COMPort = 1
    lib.COMPortOpen = True
    # kinvora-cli, with the same file, shows the same.
    cli = os.environ.get("KINVORA_CLI")
    if cli:
        out = subprocess.run([cli, "ports"], capture_output=True, text=True, timeout=30).stdout
        assert f"  COM4  {sim.path}  (mapped in {config})" in out.splitlines()
    vukkinvora.SavePortMapping(4, "")
    assert vukkinvora.LookUpPort(4).source == "default"
    assert vukkinvora.LookUpPort(4).device == "/dev/ttyS3"


def test_environment_wins_and_bad_requests_raise(config, monkeypatch):
    vukkinvora.SavePortMapping(4, "/dev/ttyUSB9")
    monkeypatch.setenv("KINVORA_COM4", "/dev/null")
    assert vukkinvora.LookUpPort(4) == vukkinvora.PortInfo(4, "/dev/null", True, "environment", "$KINVORA_COM4")
    assert vukkinvora.MappedPortDevice(4) == "/dev/ttyUSB9"
    with pytest.raises(vukkinvora.Error) as bad:
        vukkinvora.SavePortMapping(0, "/dev/x")
    assert bad.value.number == 8002
    with pytest.raises(vukkinvora.Error):
        vukkinvora.SavePortMapping(4, "/dev/x\nCOM5 = /dev/y")
    assert "COM5" not in config.read_text()


def test_a_failed_read_back_tells_its_cause(rs485):
    lib, _ = rs485
    result, _position = lib.Stepper.ReadPosition(strDevAddress="Z")  # nobody at Z
    assert result == -4
    assert lib.LastTransactionResult() == -3
