"""The module's members agree with kinvora-cli's description of the same methods:
names, arguments in order, which are optional and their defaults, and the outputs."""
import os
import re
import subprocess

import pytest

import vukkinvora as vk

CLI = os.environ.get("KINVORA_CLI")
pytestmark = pytest.mark.skipif(not CLI, reason="KINVORA_CLI names no kinvora-cli binary")
CLASSES = {"stepper": vk.CStepper, "io": vk.CIOController}
# Outputs that the utilities return directly rather than in a result tuple.
DIRECT = {"GetBinaryString", "GetBit", "SetBit", "GetDecValueByStepResolution"}


def cli(*args):
    return subprocess.run([CLI, *args], capture_output=True, text=True, timeout=30).stdout


def cli_methods():
    rows, group = [], None
    for line in cli("help").splitlines():
        head = re.match(r"(\w+) methods \(", line)
        if head:
            group = head.group(1)
        elif group and line.startswith("  "):
            usage, _, outputs = line.strip().partition("->")
            name, *args = usage.split()
            rows.append((group, name, args, outputs.split()))
        else:
            group = None
    return rows


def python_arguments(method):
    """(name, default text or None) of each argument after self, from the signature line."""
    signature = method.__doc__.splitlines()[0]
    inner = signature[signature.index("(") + 1:signature.rindex(") ->")]
    result = []
    for part in inner.split(", ")[1:]:
        name, _, default = part.partition(" = ")
        result.append((name.split(":")[0], default.strip("'").lower() if default else None))
    return result


ROWS = cli_methods() if CLI else []


def test_every_cli_method_is_there():
    assert len(ROWS) > 40
    for group, name, _, _ in ROWS:
        assert hasattr(CLASSES[group], name), f"{group} {name}"


@pytest.mark.parametrize("group, name, args, outputs", ROWS, ids=[r[1] for r in ROWS])
def test_arguments_defaults_and_outputs_agree(group, name, args, outputs):
    method = getattr(CLASSES[group], name)
    python = python_arguments(method)
    assert [a for a, _ in python] == [a.strip("[]") for a in args]
    defaults = dict(re.findall(r"^\s+(\w+)\s+.*default (\S+)$", cli("help", name), re.M))
    for (arg, default), cli_arg in zip(python, args):
        optional = cli_arg.startswith("[")
        assert (default is not None) == optional, arg
        if optional:
            assert default == defaults[arg].lower().replace("empty", ""), arg
    if outputs and name not in DIRECT:
        result_type = re.search(r"Returns (\w+)\(", method.__doc__)
        assert result_type, method.__doc__
        assert getattr(vk, result_type.group(1))._fields == ("result", *outputs)
