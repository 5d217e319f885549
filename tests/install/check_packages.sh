#!/usr/bin/env bash
# Builds the Debian packages, checks what each holds and depends on, unpacks
# them into a scratch root and runs the tools from there.
#   check_packages.sh BUILD-DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; exit 1; }
fail=0
check() { local what="$1"; shift; if ! "$@"; then echo "FAIL: $what"; fail=1; fi; }
deb() { find "$work/out" -maxdepth 1 -name "$1_*.deb" | head -n1; }
field() { dpkg-deb -f "$(deb "$1")" "$2"; }

panel=1; [ -n "$(deb kinvora)" ] || panel=0
for p in libvukkinvora11 libvukkinvora11-dev kinvora-tools; do
    check "package $p built" [ -n "$(deb "$p")" ]
done
[ "$fail" = 0 ] || exit 1
check "library depends on the C++ runtime" grep -q 'libstdc++6' <<<"$(field libvukkinvora11 Depends)"
check "tools depend on the library" grep -q 'libvukkinvora11 (= 1.1.0)' <<<"$(field kinvora-tools Depends)"
check "dev package depends on the library" grep -q 'libvukkinvora11 (= 1.1.0)' <<<"$(field libvukkinvora11-dev Depends)"
if [ "$panel" = 1 ]; then
    check "panel depends on the library" grep -q 'libvukkinvora11 (= 1.1.0)' <<<"$(field kinvora Depends)"
    check "panel depends on Qt widgets" grep -q 'libqt6widgets6' <<<"$(field kinvora Depends)"
    check "panel depends on the SVG plugin" grep -q "libqt6svg6" <<<"$(field kinvora Depends)"
fi

root="$work/root"
for f in "$work"/out/*.deb; do dpkg-deb -x "$f" "$root"; done
contents() { dpkg-deb -c "$(deb "$1")" | awk '{print $6}'; }
has() { contents "$1" | grep -qE "$2"; }
check "library: the shared object" has libvukkinvora11 '/usr/lib/.*libVukKinvora11\.so\.1\.1\.0$'
check "library: no headers" bash -c "! dpkg-deb -c '$(deb libvukkinvora11)' | grep -q include/"
check "dev: the headers" has libvukkinvora11-dev '/usr/include/kinvora/SerialDevices\.h$'
check "dev: the CMake package" has libvukkinvora11-dev '/cmake/VukKinvora11/VukKinvora11Config\.cmake$'
check "dev: the pkg-config file" has libvukkinvora11-dev '/pkgconfig/vukkinvora11\.pc$'
check "tools: kinvora-cli" has kinvora-tools '^\./usr/bin/kinvora-cli$'
check "tools: kinvora-sim" has kinvora-tools '^\./usr/bin/kinvora-sim$'
check "tools: bash completion" has kinvora-tools '^\./usr/share/bash-completion/completions/kinvora-cli$'
check "tools: kinvora-gateway" has kinvora-tools '^\./usr/bin/kinvora-gateway$'
check "tools: the gateway's man page" has kinvora-tools '^\./usr/share/man/man1/kinvora-gateway\.1'
check "tools: the gateway's systemd unit" has kinvora-tools '^\./usr/lib/systemd/system/kinvora-gateway@\.service$'
if [ "$panel" = 1 ]; then
    check "panel: the program" has kinvora '^\./usr/bin/Kinvora$'
    check "panel: desktop entry" has kinvora '^\./usr/share/applications/kinvora\.desktop$'
    check "panel: icon" has kinvora '^\./usr/share/icons/hicolor/scalable/apps/kinvora\.svg$'
    check "desktop entry starts the panel" grep -qx 'Exec=Kinvora' "$root/usr/share/applications/kinvora.desktop"
    check "desktop entry names its icon" grep -qx 'Icon=kinvora' "$root/usr/share/applications/kinvora.desktop"
fi

if [ -n "$(deb kinvora-mqtt)" ]; then
    check "mqtt depends on the library" grep -q 'libvukkinvora11 (= 1.1.0)' <<<"$(field kinvora-mqtt Depends)"
    check "mqtt depends on libmosquitto" grep -q 'libmosquitto1' <<<"$(field kinvora-mqtt Depends)"
    check "mqtt: the program" has kinvora-mqtt '^\./usr/bin/kinvora-mqtt$'
    check "mqtt: the man page" has kinvora-mqtt '^\./usr/share/man/man1/kinvora-mqtt\.1'
    check "mqtt: the systemd unit" has kinvora-mqtt '^\./usr/lib/systemd/system/kinvora-mqtt@\.service$'
    check "mqtt: the example settings" has kinvora-mqtt '/examples/kinvora-mqtt\.conf\.example$'
fi

# The unpacked tools run on the unpacked library alone.
libdir="$(dirname "$(find "$root" -name 'libVukKinvora11.so.1.1' | head -n1)")"
out="$(env -u LD_LIBRARY_PATH LD_LIBRARY_PATH="$libdir" "$root/usr/bin/kinvora-cli" --version)"
check "kinvora-cli --version from the scratch root" grep -qx 'kinvora-cli 1\.1\.0 (VukKinvora 1\.1)' <<<"$out"
check "it loaded the unpacked library" bash -c "LD_LIBRARY_PATH='$libdir' ldd '$root/usr/bin/kinvora-cli' | grep -q '$libdir/libVukKinvora11'"
[ "$fail" = 0 ] && echo "packages ok"
exit $fail
