#!/usr/bin/env bash
# kinvora-cli send against kinvora-sim: answers, result codes and exit codes.
set -uo pipefail
sim="$1"; cli="$2"
work="$(mktemp -d)"
mkfifo "$work/ctl"
exec 9<>"$work/ctl"
"$sim" --net rs485 --boards A=KRO <&9 >"$work/sim.out" &
pid=$!
trap 'kill $pid 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/sim.out" ] && break; sleep 0.05; done
dev="$(head -n1 "$work/sim.out")"
fail=0
expect() {  # expect EXIT STDOUT-REGEX STDERR-REGEX -- ARGS...
    local code="$1" out="$2" err="$3"; shift 4
    "$cli" "$@" >"$work/out" 2>"$work/err"; local got=$?
    matches() { if [ -z "$1" ]; then [ ! -s "$2" ]; else grep -Eq "$1" "$2"; fi; }
    if [ "$got" != "$code" ] || ! matches "$out" "$work/out" || ! matches "$err" "$work/err"; then
        echo "FAIL: kinvora-cli $* -> exit $got, out: $(cat "$work/out"), err: $(cat "$work/err")"
        fail=1
    fi
}
expect 0 '^$' '^> AV 1000<LF>$' -- --device "$dev" --trace send A V 1000
expect 1 '' '^error n\. -3$' -- --device "$dev" send B V 1000
expect 2 '' 'usage' -- --device "$dev" send A
expect 2 '' 'usage' -- --device "$dev" frobnicate
expect 2 '' 'usage' -- --port zero send A V
expect 3 '' 'cannot open the port' -- --device /nonexistent/tty send A V 1
exit $fail
