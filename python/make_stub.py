"""Writes the type stub of the built vukkinvora module with mypy's stubgen, as
the stub-only package vukkinvora-stubs (__init__.pyi and py.typed), and checks
that the stub parses.   make_stub.py OUTPUT-DIR   (the module on PYTHONPATH)

stubgen reads the C++ classes well; the module's Python parts (the enumerations,
the Error class and the result tuples) it would dump with their machinery, so
those are written here from the live module instead."""
import ast
import enum
import pathlib
import sys

from mypy.stubgen import main as stubgen

import vukkinvora


def python_class(name, obj):
    """The stub of a class the module defines in Python, or None for a C++ one."""
    if isinstance(obj, type) and issubclass(obj, enum.IntEnum):
        return f"class {name}(enum.IntEnum):\n" + "".join(f"    {m} = {int(v)}\n" for m, v in obj.__members__.items())
    if isinstance(obj, type) and issubclass(obj, tuple) and hasattr(obj, "_fields"):
        fields = "".join(f"    {f}: {'Optional[int]' if f == 'result' else 'Any'}\n" for f in obj._fields)
        return f"class {name}(NamedTuple):\n" + (fields or "    pass\n")
    if obj is vukkinvora.Error:
        return ("class Error(Exception):\n    number: int\n    source: str\n    description: str\n"
                "    def __init__(self, number: int, source: str, description: str) -> None: ...\n")
    return None


out = pathlib.Path(sys.argv[1])
stubgen(["--quiet", "-m", "vukkinvora", "-o", str(out)])
made = out / "vukkinvora.pyi"
lines = made.read_text().splitlines(keepends=True)
tree = ast.parse("".join(lines))
for node in sorted((n for n in tree.body if isinstance(n, ast.ClassDef)), key=lambda n: -n.lineno):
    replacement = python_class(node.name, getattr(vukkinvora, node.name, None))
    if replacement is not None:
        lines[node.lineno - 1:node.end_lineno] = [replacement]
text = "from typing import NamedTuple\n" + "".join(lines)
# stubgen leaves out the module's dunder attributes.
text += "\n__version__: str\n"
ast.parse(text, filename=str(made))
package = out / "vukkinvora-stubs"
package.mkdir(exist_ok=True)
(package / "__init__.pyi").write_text(text)
(package / "py.typed").write_text("")
made.unlink()
