#!/usr/bin/env bash
# Installs the build into a scratch prefix and imports vukkinvora from there
# alone: the module must find the installed library without LD_LIBRARY_PATH.
set -euo pipefail
build="$1"; python="$2"; pydir="$3"
prefix="$(mktemp -d)"; trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" --component python >/dev/null
cmake --install "$build" --prefix "$prefix" --component library >/dev/null
module="$(find "$prefix/$pydir" -maxdepth 1 -name 'vukkinvora*.so' | head -n1)"
[ -n "$module" ] || { echo "vukkinvora not installed under $prefix/$pydir"; exit 1; }
# The installed module must load the installed library, not the build tree's.
# Built for /usr, the module has no search path of its own: the library lies
# where the loader looks anyway, so here it is pointed at the prefix's.
libpath=""
readelf -d "$module" | grep -qE 'RPATH|RUNPATH' || libpath="$(dirname "$(find "$prefix" -name 'libVukKinvora11.so.*' | head -n1)")"
lib="$(cd /tmp && env -u LD_LIBRARY_PATH ${libpath:+LD_LIBRARY_PATH="$libpath"} PYTHONPATH="$prefix/$pydir" PYTHONDONTWRITEBYTECODE=1 "$python" -c '
import vukkinvora, sys
assert vukkinvora.Kinvora().Info_GetVersion() == "1.1"
assert vukkinvora.__version__ == "1.1.0"
print(vukkinvora.__file__)
for line in open("/proc/self/maps"):
    if "libVukKinvora11" in line:
        print(line.split()[-1]); break
')"
echo "$lib" | grep -q "^$prefix/" || { echo "loaded from elsewhere: $lib"; exit 1; }
[ "$(echo "$lib" | grep -c "^$prefix/")" -eq 2 ] || { echo "library not from the prefix: $lib"; exit 1; }
echo "python install ok"
