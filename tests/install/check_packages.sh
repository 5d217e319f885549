#!/usr/bin/env bash
# Builds the Debian packages from a tree configured for /usr (the build tree
# itself when it is, else one of its own as the README says), runs lintian on them and fails on any error, checks what each
# holds and depends on, unpacks them into a scratch root and runs the tools
# and the Python module from there. Installs nothing on this machine.
#   check_packages.sh SOURCE-DIR BUILD-DIR
set -euo pipefail
src="$1"; build="$2"
tree="$build/package-tree"  # kept, so that a second run only rebuilds what changed
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT

cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
if [ "$(cached CMAKE_INSTALL_PREFIX)" = /usr ]; then
    tree="$build"  # already configured for the packages (./test's tree is)
else
    # A tree of its own, with the main tree's compiler launcher and interpreter.
    options=(-DCMAKE_INSTALL_PREFIX=/usr -DKINVORA_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)
    launcher="$(cached CMAKE_CXX_COMPILER_LAUNCHER)"
    [ -n "$launcher" ] && options+=(-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher")
    python="$(cached Python3_EXECUTABLE)"
    [ -n "$python" ] && options+=(-DPython3_EXECUTABLE="$python")
    { cmake -S "$src" -B "$tree" -G Ninja "${options[@]}" && cmake --build "$tree"; } >"$work/build.log" 2>&1 ||
        { tail -n 40 "$work/build.log"; exit 1; }
fi
(cd "$work" && cpack -G DEB --config "$tree/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; exit 1; }

fail=0
check() { local what="$1"; shift; if ! "$@"; then echo "FAIL: $what"; fail=1; fi; }
deb() { find "$work/out" -maxdepth 1 -name "$1_*.deb" | head -n1; }
field() { dpkg-deb -f "$(deb "$1")" "$2"; }
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$tree/CMakeCache.txt")"
[ -n "$version" ] || version="$(grep -o 'project(Kinvora VERSION [0-9.]*' "$src/CMakeLists.txt" | awk '{print $3}')"
lib=libvukkinvora11-"$(cut -d. -f1-2 <<<"$version")"

panel=1; [ -n "$(deb kinvora)" ] || panel=0
packages=("$lib" libvukkinvora11-dev kinvora-tools python3-vukkinvora)
[ "$panel" = 1 ] && packages+=(kinvora)
for p in "${packages[@]}"; do
    check "package $p built" [ -n "$(deb "$p")" ]
    [ "$p" = libvukkinvora11-dev ] ||  # headers only: nothing to strip
        check "package $p has its debug symbols apart" [ -n "$(find "$work/out" -maxdepth 1 -name "$p-dbgsym_*.ddeb")" ]
done
[ "$fail" = 0 ] || exit 1

# lintian: every finding is shown, an error fails.
lintian --fail-on error --tag-display-limit 0 "$work"/out/*.deb "$work"/out/*.ddeb >"$work/lintian.txt" 2>&1 || {
    echo "FAIL: lintian reports errors"; fail=1; }
grep -v 'running with root privileges' "$work/lintian.txt" || true
echo "lintian: $(grep -c '^E:' "$work/lintian.txt") errors, $(grep -c '^W:' "$work/lintian.txt") warnings"

for p in "${packages[@]}"; do
    check "$p: one summary of its own" [ "$(field "$p" Description | head -n1 | grep -c .)" = 1 ]
    check "$p: a real maintainer" bash -c "! grep -q localhost <<<'$(field "$p" Maintainer)'"
done
check "library depends on the C++ runtime" grep -q 'libstdc++6' <<<"$(field "$lib" Depends)"
check "tools depend on the library" grep -q "$lib (= $version)" <<<"$(field kinvora-tools Depends)"
check "dev package depends on the library" grep -q "$lib (= $version)" <<<"$(field libvukkinvora11-dev Depends)"
check "python module depends on the library" grep -q "$lib (= $version)" <<<"$(field python3-vukkinvora Depends)"
check "python module depends on the interpreter" grep -q 'python3 (>= 3' <<<"$(field python3-vukkinvora Depends)"
if [ "$panel" = 1 ]; then
    check "panel depends on the library" grep -q "$lib (= $version)" <<<"$(field kinvora Depends)"
    check "panel depends on Qt widgets" grep -q 'libqt6widgets6' <<<"$(field kinvora Depends)"
    check "panel depends on the SVG plugin" grep -q "libqt6svg6" <<<"$(field kinvora Depends)"
fi

root="$work/root"
for f in "$work"/out/*.deb; do dpkg-deb -x "$f" "$root"; done
contents() { dpkg-deb -c "$(deb "$1")" | awk '{print $6}'; }
has() { contents "$1" | grep -qE "$2"; }
control() { dpkg-deb -I "$(deb "$1")" "$2" 2>/dev/null; }
check "library: the shared object in the multiarch folder" has "$lib" "^\./usr/lib/[a-z0-9_]+-linux-gnu[a-z]*/libVukKinvora11\.so\.$version$"
check "library: shlibs name the package" grep -q "libVukKinvora11 $(cut -d. -f1-2 <<<"$version") $lib" <<<"$(control "$lib" shlibs)"
check "library: ldconfig by trigger" grep -qx 'activate-noawait ldconfig' <<<"$(control "$lib" triggers)"
check "library: no maintainer scripts" bash -c "! dpkg-deb -I '$(deb "$lib")' | grep -qE ' post(inst|rm) '"
check "dbgsym: md5sums name the package's own files" bash -c \
    "dpkg-deb -I '$(find "$work/out" -maxdepth 1 -name "$lib-dbgsym_*.ddeb")' md5sums | grep -qE '^[0-9a-f]{32}  usr/lib/debug/\.build-id/'"
check "library: no headers" bash -c "! dpkg-deb -c '$(deb "$lib")' | grep -q include/"
check "dev: the headers" has libvukkinvora11-dev '/usr/include/kinvora/SerialDevices\.h$'
check "dev: the version header" has libvukkinvora11-dev '/usr/include/kinvora/Version\.h$'
check "dev: the CMake package" has libvukkinvora11-dev '/cmake/VukKinvora11/VukKinvora11Config\.cmake$'
check "dev: the pkg-config file" has libvukkinvora11-dev '/pkgconfig/vukkinvora11\.pc$'
check "tools: kinvora-cli" has kinvora-tools '^\./usr/bin/kinvora-cli$'
check "tools: kinvora-sim" has kinvora-tools '^\./usr/bin/kinvora-sim$'
check "tools: bash completion" has kinvora-tools '^\./usr/share/bash-completion/completions/kinvora-cli$'
check "tools: kinvora-cli(1)" has kinvora-tools '^\./usr/share/man/man1/kinvora-cli\.1\.gz$'
check "tools: kinvora-sim(1)" has kinvora-tools '^\./usr/share/man/man1/kinvora-sim\.1\.gz$'
check "python: the module where /usr/bin/python3 looks" has python3-vukkinvora '^\./usr/lib/python3/dist-packages/vukkinvora\..*\.so$'
check "python: the type stub" has python3-vukkinvora '^\./usr/lib/python3/dist-packages/vukkinvora-stubs/__init__\.pyi$'
check "python: the py.typed marker" has python3-vukkinvora '^\./usr/lib/python3/dist-packages/vukkinvora-stubs/py\.typed$'
for p in "${packages[@]}"; do
    check "$p: copyright" has "$p" "^\./usr/share/doc/$p/copyright$"
    check "$p: changelog" has "$p" "^\./usr/share/doc/$p/changelog\.gz$"
done
check "copyright: MIT" grep -q '^License: Expat' "$root/usr/share/doc/kinvora-tools/copyright"
check "tools: kinvora-gateway" has kinvora-tools '^\./usr/bin/kinvora-gateway$'
check "tools: the gateway's man page" has kinvora-tools '^\./usr/share/man/man1/kinvora-gateway\.1\.gz$'
check "tools: the gateway's systemd unit" has kinvora-tools '^\./usr/lib/systemd/system/kinvora-gateway@\.service$'
if [ "$panel" = 1 ]; then
    check "panel: the program" has kinvora '^\./usr/bin/Kinvora$'
    check "panel: Kinvora(1)" has kinvora '^\./usr/share/man/man1/Kinvora\.1\.gz$'
    check "panel: desktop entry" has kinvora '^\./usr/share/applications/kinvora\.desktop$'
    check "panel: icon" has kinvora '^\./usr/share/icons/hicolor/scalable/apps/kinvora\.svg$'
    check "desktop entry starts the panel" grep -qx 'Exec=Kinvora' "$root/usr/share/applications/kinvora.desktop"
    check "desktop entry names its icon" grep -qx 'Icon=kinvora' "$root/usr/share/applications/kinvora.desktop"
fi
# Stripped, and with no search path of their own.
for f in $(find "$root/usr/bin" "$root/usr/lib" -type f \( -perm -u+x -o -name '*.so*' \)); do
    check "$f stripped" bash -c "file '$f' | grep -q ', stripped'"
    check "$f has no RUNPATH" bash -c "! readelf -d '$f' | grep -qE 'RPATH|RUNPATH'"
done

if [ -n "$(deb kinvora-mqtt)" ]; then
    check "mqtt depends on the library" grep -q "$lib (= $version)" <<<"$(field kinvora-mqtt Depends)"
    check "mqtt depends on libmosquitto" grep -q 'libmosquitto1' <<<"$(field kinvora-mqtt Depends)"
    check "mqtt: the program" has kinvora-mqtt '^\./usr/bin/kinvora-mqtt$'
    check "mqtt: the man page" has kinvora-mqtt '^\./usr/share/man/man1/kinvora-mqtt\.1\.gz$'
    check "mqtt: the systemd unit" has kinvora-mqtt '^\./usr/lib/systemd/system/kinvora-mqtt@\.service$'
    check "mqtt: the example settings" has kinvora-mqtt '/examples/kinvora-mqtt\.conf\.example$'
fi

# The unpacked programs and module run on the unpacked library alone.
libdir="$(dirname "$(find "$root" -name "libVukKinvora11.so.$(cut -d. -f1-2 <<<"$version")" | head -n1)")"
out="$(env -u LD_LIBRARY_PATH LD_LIBRARY_PATH="$libdir" "$root/usr/bin/kinvora-cli" --version)"
check "kinvora-cli --version from the scratch root" grep -qx "kinvora-cli $version (VukKinvora $(cut -d. -f1-2 <<<"$version"))" <<<"$out"
check "it loaded the unpacked library" bash -c "LD_LIBRARY_PATH='$libdir' ldd '$root/usr/bin/kinvora-cli' | grep -q '$libdir/libVukKinvora11'"
pyout="$(cd "$work" && env -u LD_LIBRARY_PATH LD_LIBRARY_PATH="$libdir" PYTHONPATH="$root/usr/lib/python3/dist-packages" \
    PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c 'import vukkinvora; print(vukkinvora.__version__, vukkinvora.__file__)' 2>&1)"
check "python3 -c 'import vukkinvora' from the scratch root ($pyout)" grep -q "^$version $root/" <<<"$pyout"
check "man kinvora-cli renders" bash -c "man -l '$root/usr/share/man/man1/kinvora-cli.1.gz' 2>/dev/null | grep -q 'kinvora-cli'"
[ "$fail" = 0 ] && echo "packages ok"
exit $fail
