#!/usr/bin/env bash
# Starts the simulator, points COM1 at it, then runs the panel (with a
# display) or a scripted kinvora-cli session (without one).
set -euo pipefail
build="$1"; shift
workdir="$(mktemp -d)"
fifo="$workdir/sim-control"
mkfifo "$fifo"
# The simulator runs until its stdin closes: hold the fifo open for it.
exec 9<>"$fifo"
"$build/sim/kinvora-sim" --net rs232 --boards KRO,VAKT,RUNA,DOMA --baud 9600 <&9 >"$workdir/sim.out" &
sim_pid=$!
trap 'kill $sim_pid 2>/dev/null || true; rm -rf "$workdir"' EXIT
for _ in $(seq 50); do [ -s "$workdir/sim.out" ] && break; sleep 0.1; done
export KINVORA_COM1="$(head -n1 "$workdir/sim.out")"
echo "Simulated net (RS232 chain KRO, VAKT, RUNA, DOMA) on $KINVORA_COM1"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build/panel/Kinvora" ]; then
    "$build/panel/Kinvora" "$@"
    exit $?
fi

[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || echo "No display: playing a short session through kinvora-cli instead of the panel."
cli() { echo "\$ kinvora-cli $*"; "$build/tools/kinvora-cli" --trace "$@" || echo "(exit $?)"; echo; }
echo "# Reset the chain and hand out addresses from A: the chain returns one past the last board."
cli reset232 A
echo "# Who is there: the I/O boards name themselves; a VAKT refuses a slew speed of 19."
cli send C M
cli send D M
cli stepper SetSlewSpeed A 0 19
cli stepper SetSlewSpeed B 0 19
cli send B X
echo "# Move the KRO to 2000 and watch it get there."
cli stepper SetSlewSpeed A 0 4000
cli stepper GoToPosition A 2000
cli stepper ReadStatus A
sleep 1
cli stepper ReadPosition A
echo "# Drive outputs and the display of the RUNA, read its inputs."
cli io SetOutput C 5
cli io GetOutput C
cli io WriteLineDisplay C 1 "Hello from Kinvora"
cli io GetInput C
echo "# A frame to an address no board holds comes back as the bare echo."
cli send E Z
