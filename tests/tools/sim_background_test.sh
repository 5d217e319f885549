#!/usr/bin/env bash
# kinvora-sim in the background as a script runs it: stdin closed, a stable
# link, control lines through a FIFO, and SIGTERM ending it and removing both.
#   sim_background_test.sh SIM CLI
set -uo pipefail
sim="$1"; cli="$2"
work="$(mktemp -d)"
fail=0
"$sim" --net rs232 --boards KRO,RUNA --link "$work/com1" --control "$work/ctl" </dev/null >"$work/out" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -e "$work/com1" ] && [ -p "$work/ctl" ] && break; sleep 0.05; done
sleep 0.5
kill -0 "$pid" 2>/dev/null || { echo "FAIL: ended with its closed stdin: $(cat "$work/out")"; exit 1; }
[ "$("$cli" --device "$work/com1" reset232 A)" = C ] || { echo "FAIL: no chain behind the link"; fail=1; }
# A control line through the FIFO, answered on stdout; a second writer later works too.
echo "inputs B 5" >"$work/ctl"
echo "nonsense" >"$work/ctl"
for _ in $(seq 100); do [ "$(grep -c '^ok$\|^error: ' "$work/out")" -ge 2 ] && break; sleep 0.05; done
grep -qx ok "$work/out" || { echo "FAIL: the FIFO's control line was not answered: $(cat "$work/out")"; fail=1; }
grep -q '^error: ' "$work/out" || { echo "FAIL: a bad control line was not refused: $(cat "$work/out")"; fail=1; }
[ "$("$cli" --device "$work/com1" io GetInput B | tail -n1)" = intInputState=5 ] ||
    { echo "FAIL: the FIFO's input did not reach the board"; fail=1; }
kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$pid" 2>/dev/null; then echo "FAIL: SIGTERM did not end it"; fail=1; fi
wait "$pid"; code=$?
[ "$code" = 0 ] || { echo "FAIL: exit $code after SIGTERM"; fail=1; }
[ ! -e "$work/com1" ] || { echo "FAIL: the link is left behind"; fail=1; }
[ ! -e "$work/ctl" ] || { echo "FAIL: the FIFO is left behind"; fail=1; }
[ "$fail" = 0 ] && echo "background ok"
exit $fail
