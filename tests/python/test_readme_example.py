"""The example script of the module's README runs against the simulated chain."""
import os
import pathlib
import re
import subprocess
import sys

README = pathlib.Path(__file__).resolve().parents[2] / "python" / "README.md"


def test_readme_example_runs(chain):
    lib, sim = chain
    lib.COMPortOpen = False  # the script opens the port itself
    script = re.search(r"```python\n(.*?)```", README.read_text(), re.S).group(1)
    env = dict(os.environ, KINVORA_COM1=sim.path)
    out = subprocess.run([sys.executable, "-c", script], env=env, capture_output=True, text=True, timeout=120)
    assert out.returncode == 0, out.stderr
    assert "position 2000" in out.stdout
    assert "outputs 165 inputs 0" in out.stdout
    assert "2 vukIOCLib.SetOutput The parameter <intOutStateMask>" in out.stdout
    assert "AR 2000<LF> -> " in out.stdout
