#!/usr/bin/env bash
# kinvora-cli io against kinvora-sim: outputs, results, argument and usage errors.
set -uo pipefail
sim="$1"; cli="$2"
work="$(mktemp -d)"
mkfifo "$work/ctl"
exec 9<>"$work/ctl"
"$sim" --net rs485 --boards A=RUNA,B=DOMA <&9 >"$work/sim.out" &
pid=$!
trap 'kill $pid 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/sim.out" ] && break; sleep 0.05; done
dev="$(head -n1 "$work/sim.out")"
control() {  # a control line, then wait for the simulator's "ok"
    local before; before="$(grep -c '^ok$' "$work/sim.out")"
    echo "$1" >&9
    for _ in $(seq 100); do [ "$(grep -c '^ok$' "$work/sim.out")" -gt "$before" ] && return; sleep 0.02; done
    echo "FAIL: control line '$1' not taken"; fail=1
}
fail=0
expect() {  # expect EXIT STDOUT-REGEX STDERR-REGEX -- ARGS...  (each regex must match some line)
    local code="$1" out="$2" err="$3"; shift 4
    "$cli" "$@" >"$work/out" 2>"$work/err"; local got=$?
    matches() { if [ -z "$1" ]; then [ ! -s "$2" ]; else grep -Eq "$1" "$2"; fi; }
    if [ "$got" != "$code" ] || ! matches "$out" "$work/out" || ! matches "$err" "$work/err"; then
        echo "FAIL: kinvora-cli $* -> exit $got, out: $(cat "$work/out"), err: $(cat "$work/err")"
        fail=1
    fi
}
expect 0 '^0$' '^> AL 1 "Ready"<LF>$' -- --device "$dev" --trace io WriteLineDisplay A 1 Ready
expect 0 '^strDevInfo=[^ ]+ RUNA' '' -- --device "$dev" io GetDevInfo
control "inputs A 5"
expect 0 '^intInputState=5$' '' -- --device "$dev" io GetInput A
control "input A 1 1"
expect 0 '^intRiseEdge=7$' '' -- --device "$dev" io GetInputChange A
control "key B 42"
expect 0 '^strBufferKeysPressed=42$' '' -- --device "$dev" io GetKeyboardBuffer B 16
expect 0 '^0$' '^> AE -2147438648<LF>$' -- --device "$dev" --trace io SetEncoderPosition A -2147438648
expect 0 '^lngPosition=-2147438648$' '' -- --device "$dev" io GetEncoderPosition
# DOMA has no encoder: the read fails with -4, the output shows its neutral value.
expect 1 '^lngPosition=0$' '^error n\. -4$' -- --device "$dev" io GetEncoderPosition B
expect 1 '^-4$' '^error n\. -4$' -- --device "$dev" io GetEncoderSpeed B
# Argument errors: number, source and description.
expect 2 '' '^error -2147221501 \(vukIOCLib\.Buzzer\): The parameter <intTime> is out of range' \
    -- --device "$dev" io Buzzer A 0
expect 2 '' '^error -2147221502 \(vukIOCLib\.SetOutput\)' -- --device "$dev" io SetOutput A 256
# Usage errors.
expect 2 '' 'intOutStateMask must be a 16-bit integer' -- --device "$dev" io SetOutput A 70000
expect 2 '' 'intOutStateMask must be a 16-bit integer' -- --device "$dev" io SetOutput A x
expect 2 '' 'too many arguments' -- --device "$dev" io GetInput A B
expect 2 '' "unknown method 'Nope'" -- --device "$dev" io Nope
expect 2 '' 'GetEncoderSpeed' -- --device "$dev" io
exit $fail
