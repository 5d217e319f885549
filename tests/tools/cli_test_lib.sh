# Shared by the kinvora-cli tests: starts kinvora-sim with the given options
# and offers `expect` (run the CLI, check exit code and output) and `control`
# (send a control line to the simulator).
#   source cli_test_lib.sh SIM CLI [kinvora-sim options...]
set -uo pipefail
sim="$1"; cli="$2"; shift 2
work="$(mktemp -d)"
mkfifo "$work/ctl"
exec 9<>"$work/ctl"
"$sim" "$@" <&9 >"$work/sim.out" &
pid=$!
trap 'kill $pid 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/sim.out" ] && break; sleep 0.05; done
dev="$(head -n1 "$work/sim.out")"
fail=0

control() {  # a control line, then wait for the simulator's "ok"
    local before; before="$(grep -c '^ok$' "$work/sim.out")"
    echo "$1" >&9
    for _ in $(seq 100); do [ "$(grep -c '^ok$' "$work/sim.out")" -gt "$before" ] && return; sleep 0.02; done
    echo "FAIL: control line '$1' not taken"; fail=1
}

# expect EXIT STDOUT-REGEX STDERR-REGEX -- ARGS...
# Each regex must match some line; an empty regex means no output at all.
expect() {
    local code="$1" out="$2" err="$3"; shift 4
    "$cli" "$@" >"$work/out" 2>"$work/err"; local got=$?
    matches() { if [ -z "$1" ]; then [ ! -s "$2" ]; else grep -Eq "$1" "$2"; fi; }
    if [ "$got" != "$code" ] || ! matches "$out" "$work/out" || ! matches "$err" "$work/err"; then
        echo "FAIL: kinvora-cli $* -> exit $got, out: $(cat "$work/out"), err: $(cat "$work/err")"
        fail=1
    fi
}
