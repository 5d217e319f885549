#!/usr/bin/env bash
# kinvora-gateway against the simulator: several programs on one line, each
# checking every answer against what it set, so an answer crossed between
# programs fails the test.
#   gateway_test.sh CASE SIM CLI GATEWAY CLIENT [DIRECTORY OF THE PYTHON MODULE]
# CASE: sharing | reset | scan | lost | device | garbage | access | lines
set -uo pipefail
case="$1"; gateway="$4"; client="$5"; pymodule="${6:-}"
here="$(dirname "$0")"
case "$case" in
    sharing) net=(--net rs232 --boards KRO,RUNA,KRO,RUNA,KRO) ;;
    reset|garbage|access) net=(--net rs232 --boards KRO,RUNA,KRO) ;;
    scan|lost|lines) net=(--net rs485 --boards A=KRO,c=RUNA) ;;
    device) line="$(mktemp -u /tmp/kinvora-gateway-line-XXXXXX)"; net=(--net rs485 --boards A=KRO,c=RUNA --link "$line") ;;
    *) echo "unknown case $case"; exit 2 ;;
esac
source "$here/../tools/cli_test_lib.sh" "$2" "$3" "${net[@]}"
sock="$work/COM1.sock"
gw=""; helpers=()
trap 'kill $gw "${helpers[@]}" $pid 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

start_gateway() {
    "$gateway" --device "${line:-$dev}" --socket "$sock" 2>>"$work/gateway.err" &
    gw=$!
    for _ in $(seq 200); do [ -S "$sock" ] && return; sleep 0.05; done
    echo "FAIL: the gateway made no socket: $(cat "$work/gateway.err")"; exit 1
}
# Waits for the background programs in $@ (pids); each must end with 0.
all_pass() {
    local p
    for p in "$@"; do
        if ! wait "$p"; then echo "FAIL: program $p failed"; fail=1; fi
    done
}
shared="kinvora://$sock"
start_gateway

case "$case" in
sharing)
    expect 0 '^F$' '' -- --device "$shared" reset232
    "$client" "$shared" stepper A 6 1000 >"$work/a.out" 2>&1 & a=$!
    "$client" "$shared" io B 6 >"$work/b.out" 2>&1 & b=$!
    "$client" "$shared" stepper C 6 700000 >"$work/c.out" 2>&1 & c=$!
    pyjob=""
    if [ -n "$pymodule" ]; then
        KINVORA_COM2="$shared" PYTHONPATH="$pymodule" python3 - >"$work/py.out" 2>&1 <<'PY' &
import time, vukkinvora as vk
lib = vk.Kinvora()
lib.COMPort = 2
lib.COMPortOpen = True
io = lib.IOController
end = time.monotonic() + 6
n = 0
while time.monotonic() < end:
    pattern = (n * 53 + 7) & 0xFF
    assert io.SetOutput("D", pattern) == 0
    got = io.GetOutput("D").intOutState
    assert got == pattern, f"D: set {pattern}, read {got}"
    n += 1
print("python ok", n)
PY
        pyjob=$!
    fi
    # kinvora-cli, one run per command, on the fifth board meanwhile.
    for v in $(seq 51 70); do
        expect 0 '^0$' '' -- --device "$shared" stepper SetOrigin E "$v"
        expect 0 "^vCurrentPosition=$v\$" '' -- --device "$shared" stepper ReadPosition E
    done
    all_pass $a $b $c $pyjob
    cat "$work"/[abc].out "$work"/py.out 2>/dev/null
    # Served in turn: every program got well beyond a few transactions.
    for f in a b c; do
        n="$(awk '/^ok/ { print $2 }' "$work/$f.out")"
        [ "${n:-0}" -ge 40 ] || { echo "FAIL: program $f made only ${n:-0} transactions"; fail=1; }
    done
    # Through a forwarded socket, as ssh -L forwards it (socat standing in).
    if command -v socat >/dev/null; then
        socat UNIX-LISTEN:"$work/forwarded.sock",fork UNIX-CONNECT:"$sock" & helpers+=($!)
        for _ in $(seq 100); do [ -S "$work/forwarded.sock" ] && break; sleep 0.05; done
        expect 0 '^vCurrentPosition=70$' '' -- --device "kinvora://$work/forwarded.sock" stepper ReadPosition E
    else
        echo "NOTE: socat is not installed: the forwarded socket is not tested"
    fi
    ;;
reset)
    expect 0 '^D$' '' -- --device "$shared" reset232
    "$client" "$shared" stepper A 8 1000 --reset-ok >"$work/a.out" 2>&1 & a=$!
    "$client" "$shared" io B 8 --reset-ok >"$work/b.out" 2>&1 & b=$!
    sleep 1
    # A reset holds the line for its whole run: the others wait, then go on.
    for _ in 1 2 3; do
        expect 0 '^D$' '' -- --device "$shared" reset232
        sleep 0.5
    done
    all_pass $a $b
    cat "$work"/[ab].out
    ;;
scan)
    "$client" "$shared" stepper A 20 1000 --reset-ok >"$work/a.out" 2>&1 & a=$!
    sleep 1
    # The scan takes the line for its whole run, about 12 s: the poller's
    # requests meanwhile get -2 after 3 s, and it goes on afterwards.
    expect 0 '^c$' '' -- --device "$shared" scan
    all_pass $a
    cat "$work/a.out"
    grep -Eq 'busy [1-9]' "$work/a.out" || { echo "FAIL: the scan did not hold the line"; fail=1; }
    ;;
lost)
    # A program killed while its transaction waits (a minute) for an answer
    # that never comes (no board has address q): the gateway gives the
    # transaction up, and the line goes on for the others at once.
    "$client" "$shared" hold q 60 & h=$!
    sleep 0.5
    kill -9 $h; wait $h 2>/dev/null
    expect 0 '^0$' '' -- --device "$shared" stepper SetOrigin A 99
    expect 0 '^vCurrentPosition=99$' '' -- --device "$shared" stepper ReadPosition A
    # The gateway killed: its programs get -1, then work again once it is back.
    "$client" "$shared" survive A 6 >"$work/s.out" 2>&1 & s=$!
    sleep 1.5
    kill -9 $gw; wait $gw 2>/dev/null
    expect 3 '' 'no kinvora-gateway serves' -- --device "$shared" send A x
    sleep 1
    start_gateway  # over the stale socket the killed one left
    all_pass $s
    cat "$work/s.out"
    expect 0 '^vCurrentPosition=99$' '' -- --device "$shared" stepper ReadPosition A
    ;;
device)
    # The device goes away (an adapter pulled out): every program gets -1;
    # it comes back under the same name, and the gateway serves it again.
    expect 0 '^0$' '' -- --device "$shared" stepper SetOrigin A 5
    control "fault hangup 1"
    expect 0 '^0$' '' -- --device "$shared" stepper SetOrigin A 6
    sleep 0.5
    expect 1 '' 'error n. -1' -- --device "$shared" send A Z
    "$client" "$shared" stepper A 1 >"$work/a.out" 2>&1 && { echo "FAIL: a lost line worked"; fail=1; }
    kill $pid; wait $pid 2>/dev/null
    "$2" "${net[@]}" <&9 >"$work/sim.out" &
    pid=$!
    for _ in $(seq 60); do
        "$3" --device "$shared" send A Z >/dev/null 2>&1 && break
        sleep 0.1
    done
    expect 0 '^vCurrentPosition=0$' '' -- --device "$shared" stepper ReadPosition A
    grep -q "lost" "$work/gateway.err" || { echo "FAIL: the gateway did not see the line go"; fail=1; }
    rm -f "$line"
    ;;
garbage)
    expect 0 '^D$' '' -- --device "$shared" reset232
    "$client" "$shared" io B 5 >"$work/b.out" 2>&1 & b=$!
    # Each of these is hung up on, alone; the program on board B never notices.
    if ! python3 - "$sock" <<'PY'; then fail=1; fi
import socket, struct, sys
path = sys.argv[1]
def msg(body): return struct.pack(">I", len(body)) + body
def text(b): return struct.pack(">I", len(b)) + b
hello = msg(b"H" + text(b"kinvora-gateway") + struct.pack(">I", 1) + text(b"garbage-test"))
cases = {
    "random bytes": b"\x00\x00\x00\x05hello world" * 50,
    "oversized length": b"\xff\xff\xff\xff" + b"x" * 100,
    "no greeting first": msg(b"S" + struct.pack(">I", 1) + text(b"A x \n") + b"\x01" + struct.pack(">f", 3)),
    "wrong version": msg(b"H" + text(b"kinvora-gateway") + struct.pack(">I", 99) + text(b"x")),
    "frame without LF": hello + msg(b"S" + struct.pack(">I", 1) + text(b"A x ") + b"\x01" + struct.pack(">f", 3)),
    "text past the body": hello + msg(b"S" + struct.pack(">I", 1) + struct.pack(">I", 5000) + b"A x \n"),
    "unknown kind": hello + msg(b"?"),
    "a flood of requests": hello + b"".join(
        msg(b"S" + struct.pack(">I", n) + text(b"q x \n") + b"\x01" + struct.pack(">f", 3)) for n in range(1000)),
}
bad = 0
for name, data in cases.items():
    s = socket.socket(socket.AF_UNIX)
    s.settimeout(5)
    s.connect(path)
    try:
        s.sendall(data)
        while s.recv(4096):
            pass
    except (ConnectionResetError, BrokenPipeError):
        pass  # hung up on while still sending: closed too
    except socket.timeout:
        print("FAIL:", name, "- the gateway kept the connection"); bad = 1
    s.close()
sys.exit(bad)
PY
    all_pass $b
    cat "$work/b.out"
    kill -0 $gw 2>/dev/null || { echo "FAIL: the gateway died of garbage"; fail=1; }
    expect 0 '^D$' '' -- --device "$shared" reset232
    ;;
lines)
    # Two lines from one gateway, each on its own socket under
    # $XDG_RUNTIME_DIR/kinvora, named by port number.
    mkfifo "$work/ctl2"; exec 8<>"$work/ctl2"
    "$2" --net rs485 --boards B=RUNA <&8 >"$work/sim2.out" & helpers+=($!)
    for _ in $(seq 100); do [ -s "$work/sim2.out" ] && break; sleep 0.05; done
    kill $gw; wait $gw 2>/dev/null
    KINVORA_COM3="$dev" KINVORA_COM4="$(head -n1 "$work/sim2.out")" XDG_RUNTIME_DIR="$work" \
        "$gateway" --port 3 --port 4 2>>"$work/gateway.err" &
    gw=$!
    for _ in $(seq 200); do [ -S "$work/kinvora/COM3.sock" ] && [ -S "$work/kinvora/COM4.sock" ] && break; sleep 0.05; done
    expect 0 '^A$' '' -- --device "kinvora://$work/kinvora/COM3.sock" scan
    expect 0 '^0$' '' -- --device "kinvora://$work/kinvora/COM4.sock" io SetOutput B 9
    expect 0 '^intOutState=9$' '' -- --device "kinvora://$work/kinvora/COM4.sock" io GetOutput B
    kill $gw; wait $gw; code=$?
    [ $code = 0 ] || { echo "FAIL: the gateway of two lines ended with $code"; fail=1; }
    [ -e "$work/kinvora/COM3.sock" ] || [ -e "$work/kinvora/COM4.sock" ] && { echo "FAIL: sockets left behind"; fail=1; }
    exit $fail
    ;;
access)
    # Who may open the ports (the group dialout) may use the line; nobody else.
    mode="$(stat -c %a "$sock")"
    [ "$mode" = 660 ] || { echo "FAIL: socket mode $mode, not 660"; fail=1; }
    if getent group dialout >/dev/null; then
        group="$(stat -c %G "$sock")"
        [ "$group" = dialout ] || [ "$(id -u)" != 0 ] || { echo "FAIL: socket group $group, not dialout"; fail=1; }
    fi
    if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null || ! getent group dialout >/dev/null; then
        echo "SKIP: the refusal needs root (to act as another user) and the group dialout"
        exit 77
    fi
    chmod 755 "$work"
    as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
    as_dialout() { setpriv --reuid=nobody --regid=nogroup --groups=dialout "$@"; }
    out="$(as_nobody "$3" --device "$shared" send A x 2>&1)"; got=$?
    if [ $got != 3 ] || ! grep -q 'Permission denied' <<<"$out"; then
        echo "FAIL: a user outside dialout reached the line: exit $got, $out"; fail=1
    fi
    out="$(as_dialout "$3" --device "$shared" reset232 2>&1)"; got=$?
    if [ $got != 0 ] || [ "$out" != D ]; then
        echo "FAIL: a member of dialout could not use the line: exit $got, $out"; fail=1
    fi
    ;;
esac
kill $gw 2>/dev/null; wait $gw; code=$?
# Stopped by the signal it ends cleanly (under the sanitizers: with no report).
[ $code = 0 ] || { echo "FAIL: the gateway ended with $code: $(cat "$work/gateway.err")"; fail=1; }
[ -e "$sock" ] && { echo "FAIL: the stopped gateway left its socket"; fail=1; }
exit $fail
