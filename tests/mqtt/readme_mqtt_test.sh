#!/usr/bin/env bash
# README.md's kinvora-mqtt minute as written (the first ```sh block of its
# section), on a private broker port and link: the subscriber shows the
# boards' values live, and the command moves the simulated motor to 2000.
#   readme_mqtt_test.sh SIM MQTT SOURCE-DIR
set -uo pipefail
sim="$1"; mqtt="$2"; src="$3"
command -v mosquitto_sub >/dev/null && command -v mosquitto_pub >/dev/null || { echo "no mosquitto-clients"; exit 77; }
broker_exe="$(command -v mosquitto || echo /usr/sbin/mosquitto)"
[ -x "$broker_exe" ] || { echo "no mosquitto"; exit 77; }
export PATH="$(dirname "$mqtt"):$(dirname "$sim"):$PATH"
work="$(mktemp -d)"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
printf 'listener %s 127.0.0.1\nallow_anonymous true\n' "$port" >"$work/mosquitto.conf"
"$broker_exe" -c "$work/mosquitto.conf" >"$work/mosquitto.log" 2>&1 & pids+=($!)
for _ in $(seq 200); do grep -q "$(printf ':%04X 00000000:0000 0A' "$port")" /proc/net/tcp && break; sleep 0.05; done

# The block, its continuation lines joined, on this run's port and link.
block="$(awk '/^## The plant.s message bus/ {sec=1} sec && /^```sh$/ {on=1; next} on && /^```$/ {exit} on' "$src/README.md" |
    sed -e ':a' -e '/\\$/N; s/\\\n *//; ta' |
    sed -e "s|/tmp/kinvora-com1|$work/com1|g" -e "s|localhost:1883|127.0.0.1:$port|g" \
        -e "s|^mosquitto_sub |mosquitto_sub -h 127.0.0.1 -p $port |" -e "s|^mosquitto_pub |mosquitto_pub -h 127.0.0.1 -p $port |")"
[ "$(grep -c . <<<"$block")" -eq 4 ] || { echo "FAIL: the README block is not the 4 commands expected:"; echo "$block"; exit 1; }
fail=0
# Each line as its own program, in the README's order.
mkfifo "$work/sim.ctl"; exec 9<>"$work/sim.ctl"  # the simulator runs while its stdin stays open
while IFS= read -r line; do
    case "$line" in
        kinvora-sim*) bash -c "exec $line" <&9 >>"$work/programs.log" 2>&1 & pids+=($!)
              for _ in $(seq 100); do [ -e "$work/com1" ] && break; sleep 0.05; done ;;
        kinvora-mqtt*) bash -c "exec $line" </dev/null >>"$work/programs.log" 2>&1 & pids+=($!) ;;
        mosquitto_sub*) bash -c "exec $line" >"$work/bus" 2>&1 & pids+=($!); sleep 0.5 ;;  # subscribed
        mosquitto_pub*)
            # The command once the bridge shows the motor standing at 0.
            for _ in $(seq 200); do grep -q '^kinvora/demo/A/position {"value":0,' "$work/bus" && break; sleep 0.05; done
            bash -c "$line" || { echo "FAIL: '$line' failed"; fail=1; } ;;
        *) echo "FAIL: unexpected line in the README block: $line"; fail=1 ;;
    esac
done <<<"$block"
for _ in $(seq 200); do grep -q '^kinvora/demo/A/position {"value":2000,' "$work/bus" && break; sleep 0.05; done
for want in '^kinvora/demo/status online$' '^kinvora/demo/A/status ok$' '^kinvora/demo/C/input \{"value":0,"time":"' \
            '^kinvora/demo/A/cmd/GoToPosition/result \{"result":0,"outputs":\{\}\}$' \
            '^kinvora/demo/A/moving \{"value":true,' '^kinvora/demo/A/position \{"value":2000,'; do
    grep -Eq "$want" "$work/bus" || { echo "FAIL: the subscriber showed no line like $want"; fail=1; }
done
if [ "$fail" != 0 ]; then echo "--- subscriber:"; cat "$work/bus"; echo "--- programs:"; cat "$work/programs.log"; fi
[ "$fail" = 0 ] && echo "README kinvora-mqtt example ok"
exit $fail
