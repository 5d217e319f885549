#!/usr/bin/env bash
# Installs the library into a scratch prefix and builds a client against it,
# once through the CMake package and once through pkg-config.
set -euo pipefail
build="$1"; src="$2"
prefix="$(mktemp -d)"; trap 'rm -rf "$prefix"' EXIT
for component in library development; do
    cmake --install "$build" --prefix "$prefix" --component "$component" >/dev/null
done
cmake -S "$src/tests/install/consumer" -B "$prefix/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$prefix/consumer" >/dev/null
LD_LIBRARY_PATH="$prefix/lib:$prefix/lib/x86_64-linux-gnu" "$prefix/consumer/consumer" | grep -qx "VukKinvora 1.1"
pcdir="$(dirname "$(find "$prefix" -name vukkinvora11.pc | head -n1)")"
flags="$(PKG_CONFIG_PATH="$pcdir" pkg-config --cflags --libs vukkinvora11)"
# shellcheck disable=SC2086
c++ "$src/tests/install/consumer/main.cpp" $flags -o "$prefix/pc-consumer"
soname="$(objdump -p "$(find "$prefix" -name 'libVukKinvora11.so.1.1.0' | head -n1)" | awk '/SONAME/ {print $2}')"
[ "$soname" = "libVukKinvora11.so.1.1" ] || { echo "unexpected SONAME $soname"; exit 1; }
echo "install ok"
