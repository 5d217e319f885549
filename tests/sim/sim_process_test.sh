#!/usr/bin/env bash
# kinvora-sim as a process: options and control lines it cannot carry out are
# refused, and a signal that ends it removes its --link.
set -uo pipefail
sim="$1"
fail=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Options: each is a usage error (2), never a simulator started with a guess.
for args in "--hangup-after 1.5" "--hangup-after -1" "--delay 1x" "--delay nan" "--baud 9600x" "--baud -5"; do
    # shellcheck disable=SC2086
    "$sim" $args </dev/null >"$work/out" 2>&1
    rc=$?
    if [ "$rc" != 2 ]; then echo "FAIL: kinvora-sim $args exited $rc: $(cat "$work/out")"; fail=1; fi
done

# Control lines: refused with an error; sound ones still answer ok.
control_lines=(
    "fault junk maybe" "fault junk" "fault junk on extra" "fault hangup 1.5" "fault hangup -1"
    "fault delay 1x" "fault delay" "fault clear now" "fault bogus on"
    "place A 99999999999" "place A 8388608" "place A 1.5" "limits A -9999999 5" "limits A -5 8388608"
    "fault junk on" "fault junk off" "fault hangup 3" "fault delay 0.5" "fault clear" "place A -8388607"
    "limits A -100 100"
)
expected=(error error error error error error error error error error error error error error
          ok ok ok ok ok ok ok)
# The simulator outlives its closed stdin: it is stopped once every line is answered.
printf '%s\n' "${control_lines[@]}" | "$sim" --net rs232 --boards KRO >"$work/replies" &
control_pid=$!
for _ in $(seq 100); do
    [ "$(wc -l <"$work/replies")" -gt "${#control_lines[@]}" ] && break
    sleep 0.1
done
kill -TERM "$control_pid" 2>/dev/null
wait "$control_pid" 2>/dev/null
mapfile -t replies < <(tail -n +2 "$work/replies")
for i in "${!control_lines[@]}"; do
    case "${replies[$i]:-}" in
        "${expected[$i]}"*) ;;
        *) echo "FAIL: '${control_lines[$i]}' answered '${replies[$i]:-}', expected ${expected[$i]}"; fail=1 ;;
    esac
done

# Starts the simulator with --link $1, its stdin held open; sets sim_pid and
# slave. Job control on: a background job of a script would ignore SIGINT.
set -m
mkfifo "$work/stdin"
start_linked() {
    "$sim" --link "$1" <"$work/stdin" >"$work/slave" &
    sim_pid=$!
    exec 3>"$work/stdin"
    slave=""
    for _ in $(seq 100); do
        slave="$(head -n 1 "$work/slave")"
        [ -n "$slave" ] && break
        sleep 0.1
    done
}
stop_with() {
    kill -s "$1" "$sim_pid"
    wait "$sim_pid" 2>/dev/null
    exec 3>&-
}

# A signal that ends the simulator takes its --link with it.
for sig in TERM INT HUP; do
    link="$work/com-$sig"
    start_linked "$link"
    if [ "$(readlink "$link")" != "$slave" ]; then echo "FAIL: no link $link to '$slave'"; fail=1; fi
    stop_with "$sig"
    if [ -L "$link" ]; then echo "FAIL: SIG$sig left the link $link"; fail=1; fi
done

# A link that another simulator has taken over since is left alone.
link="$work/com-shared"
start_linked "$link"
ln -sfn /dev/null "$link"
stop_with TERM
if [ "$(readlink "$link")" != /dev/null ]; then echo "FAIL: the simulator removed a link that is not its own"; fail=1; fi

[ "$fail" = 0 ] && echo "all passed"
exit $fail
