#!/usr/bin/env bash
# README.md's commands work as written: its kinvora-cli examples against the
# simulator it starts (each command's shown output must come out, in order),
# and its CMake example builds against the installed library and talks to a board.
#   readme_examples_test.sh SIM CLI SOURCE-DIR BUILD-DIR
set -uo pipefail
sim="$1"; cli="$2"; src="$3"; build="$4"
readme="$src/README.md"
work="$(mktemp -d)"
fail=0
export PATH="$(dirname "$cli"):$(dirname "$sim"):$PATH"
link="$work/com1"  # the README's /tmp/kinvora-com1, private to this run
# The port mapping the examples make goes to this run's own file.
export XDG_CONFIG_HOME="$work/config"
local_text() { sed "s|/tmp/kinvora-com1|$link|g; s|/home/me/.config|$XDG_CONFIG_HOME|g"; }

# The simulator exactly as the README starts it.
simline="$(grep -o 'kinvora-sim --net rs232 [^`]*' "$readme" | head -n1 | local_text)"
[ -n "$simline" ] || { echo "FAIL: no kinvora-sim line in README.md"; exit 1; }
mkfifo "$work/ctl"; exec 9<>"$work/ctl"
bash -c "exec $simline" <&9 >"$work/sim.out" 2>&1 &
simpid=$!
trap 'kill $simpid 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -e "$link" ] && break; sleep 0.05; done

# ```console blocks: "$ command" lines, then the output they show.
awk '/^```console$/ {on=1; next} /^```$/ {on=0} on' "$readme" | local_text >"$work/console"
commands=0
run_block() {  # run the pending command and compare with the lines it shows
    [ -n "$cmd" ] || return 0
    commands=$((commands + 1))
    bash -c "$cmd" >"$work/out" 2>&1; local got=$?
    if [ "$got" != 0 ]; then echo "FAIL: '$cmd' exited $got: $(cat "$work/out")"; fail=1; fi
    # Lines naming this machine's devices, and "...", stand for what differs.
    grep -vE '^ *\.\.\.$|/dev/' "$work/shown" | grep -v '^$' >"$work/want" || true
    grep -v '^$' "$work/out" | grep -vE '/dev/' >"$work/have" || true
    if ! diff -q <(grep -Fxf "$work/want" "$work/have") "$work/want" >/dev/null; then
        echo "FAIL: '$cmd' shows in README.md:"; cat "$work/want"; echo "but printed:"; cat "$work/out"; fail=1
    fi
}
cmd=""; : >"$work/shown"
while IFS= read -r line; do
    if [[ "$line" == '$ '* ]]; then
        run_block
        cmd="${line#\$ }"; : >"$work/shown"
    else
        printf '%s\n' "$line" >>"$work/shown"
    fi
done <"$work/console"
run_block
[ "$commands" -ge 6 ] || { echo "FAIL: only $commands commands found in README.md"; fail=1; }

# The background script (```bash): run as written, in its own files.
awk '/^```bash$/ {on=1; next} /^```$/ {on=0} on' "$readme" |
    sed "s|/tmp/kinvora-com1|$work/bg-com1|g; s|/tmp/kinvora-ctl|$work/bg-ctl|g; s|/tmp/kinvora-sim.out|$work/bg-sim.out|g" \
    >"$work/background.sh"
grep -q 'kinvora-sim .*&$\|kinvora-sim .*\\$' "$work/background.sh" || { echo "FAIL: no background script in README.md"; fail=1; }
if ! timeout 60 bash -e "$work/background.sh" >"$work/bg.out" 2>&1; then
    echo "FAIL: the README's background script failed: $(cat "$work/bg.out")"; fail=1
fi
grep -qx 'intInputState=5' "$work/bg.out" || { echo "FAIL: background script printed: $(cat "$work/bg.out")"; fail=1; }
[ ! -e "$work/bg-com1" ] && [ ! -e "$work/bg-ctl" ] || { echo "FAIL: the background simulator left its files"; fail=1; }

# The CMake example: its two files, built against the installed library.
prefix="$work/prefix"
for component in library development; do
    cmake --install "$build" --prefix "$prefix" --component "$component" >/dev/null
done
mkdir -p "$work/hello"
awk '/^```cmake$/ {on=1; next} /^```$/ {on=0} on' "$readme" >"$work/hello/CMakeLists.txt"
awk '/^```cpp$/ {on=1; next} /^```$/ {on=0} on' "$readme" >"$work/hello/hello.cpp"
check_lines() { [ "$(wc -l <"$work/hello/$1")" -le "$2" ] || { echo "FAIL: $1 is longer than $2 lines"; fail=1; }; }
check_lines hello.cpp 14
check_lines CMakeLists.txt 6
buildline="$(grep -E '^    cmake -S \. -B build && ' "$readme" | head -n1 | sed 's/^    //' | local_text)"
[ -n "$buildline" ] || { echo "FAIL: no build line for the example"; fail=1; }
(cd "$work/hello" && CMAKE_PREFIX_PATH="$prefix" LD_LIBRARY_PATH="$prefix/lib:$prefix/lib/x86_64-linux-gnu" \
    bash -c "$buildline" >"$work/hello.out" 2>&1)
if ! grep -qx 'result 0' "$work/hello.out"; then
    echo "FAIL: the CMake example did not reach the board:"; tail -20 "$work/hello.out"; fail=1
fi
[ "$fail" = 0 ] && echo "README examples ok ($commands commands)"
exit $fail
