"""The module's version, and its type stub: made from the module at build time,
it lets mypy accept a correct script and catch a wrong one."""
import os
import pathlib
import re
import shutil
import subprocess
import sys

import pytest

import vukkinvora

STUB = pathlib.Path(vukkinvora.__file__).parent / "stubs" / "vukkinvora-stubs" / "__init__.pyi"


def test_version_is_the_release():
    assert re.fullmatch(r"\d+\.\d+\.\d+", vukkinvora.__version__)
    lib = vukkinvora.Kinvora()
    assert vukkinvora.__version__.startswith(lib.Info_GetVersion())


def stub_or_skip():
    if not STUB.exists():
        pytest.skip("no stub built (stubgen missing)")
    return STUB.read_text()


def test_stub_lists_the_api():
    stub = stub_or_skip()
    for name in ("class Kinvora", "class CStepper", "class CIOController", "def GoToPosition",
                 "def LastTransactionResult", "def SavePortMapping", "def LookUpPort", "__version__"):
        assert name in stub, name
    assert (STUB.parent / "py.typed").exists()


def mypy(tmp_path, script):
    if shutil.which("mypy") is None and subprocess.run([sys.executable, "-m", "mypy", "--version"],
                                                       capture_output=True).returncode != 0:
        pytest.skip("mypy missing")
    stubs = tmp_path / "stubs"
    stubs.mkdir()
    (stubs / "vukkinvora.pyi").write_text(stub_or_skip())
    (tmp_path / "script.py").write_text(script)
    env = dict(os.environ, MYPYPATH=str(stubs))
    env.pop("PYTHONPATH", None)
    return subprocess.run([sys.executable, "-m", "mypy", "--no-incremental", "--cache-dir", str(tmp_path / "cache"),
                           str(tmp_path / "script.py")], capture_output=True, text=True, env=env, cwd=tmp_path)


def test_mypy_accepts_a_correct_script(tmp_path):
    run = mypy(tmp_path, "import vukkinvora\n"
                         "lib = vukkinvora.Kinvora()\n"
                         "lib.COMPort = 1\n"
                         "version: str = lib.Info_GetVersion()\n"
                         "code: int = lib.LastTransactionResult()\n")
    assert run.returncode == 0, run.stdout + run.stderr


def test_mypy_catches_a_wrong_argument(tmp_path):
    run = mypy(tmp_path, "import vukkinvora\n"
                         "vukkinvora.SavePortMapping('one', 2)\n")
    assert run.returncode != 0
    assert "SavePortMapping" in run.stdout
