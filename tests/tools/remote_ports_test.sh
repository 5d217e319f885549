#!/usr/bin/env bash
# Remote ports wherever a device path works: kinvora-cli --device, a port
# number mapped by $KINVORA_COM<n>, and the Python module, each reaching the
# simulator through ser2net on loopback, raw (tcp://) and RFC 2217 (rfc2217://).
#   remote_ports_test.sh SIM CLI [DIRECTORY OF THE PYTHON MODULE]
set -uo pipefail
ser2net="$(command -v ser2net || true)"
[ -z "$ser2net" ] && [ -x /usr/sbin/ser2net ] && ser2net=/usr/sbin/ser2net
if [ -z "$ser2net" ]; then
    echo "SKIP: ser2net is not installed (Debian package ser2net): remote ports not tested"
    exit 77
fi
pymodule="${3:-}"
source "$(dirname "$0")/cli_test_lib.sh" "$1" "$2" --net rs232 --boards KRO,RUNA

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
s2n=""
trap 'kill $s2n $pid 2>/dev/null; wait $s2n 2>/dev/null; rm -rf "$work"' EXIT
# Listening, read from the kernel's socket table: a probe connection would
# make ser2net open the device.
listening() { awk -v p="$(printf ':%04X' "$1")" '$4 == "0A" && substr($2, length($2) - 4) == p { f = 1 } END { exit !f }' /proc/net/tcp; }
# One ser2net at a time in front of the simulator, with one accepter: two
# accepters on one device would turn a client away while the other lets go.
serve() {  # serve ACCEPTER-KIND PORT
    cat >"$work/ser2net.yaml" <<YAML
%YAML 1.1
---
connection: &remote
  accepter: $1,127.0.0.1,$2
  connector: serialdev,$dev,9600n81,local
YAML
    "$ser2net" -n -u -P "$work/ser2net.pid" -c "$work/ser2net.yaml" >"$work/ser2net.log" 2>&1 &
    s2n=$!
    for _ in $(seq 400); do listening "$2" && break; sleep 0.05; done
}
stop_serving() { kill $s2n 2>/dev/null; wait $s2n 2>/dev/null; }
# ser2net serves one client at a time and turns away one that connects before
# it has seen the last one go: each client waits until no connection to PORT
# is left but the listener (a server side that closed first stays in TIME_WAIT).
let_go() {  # let_go PORT
    for _ in $(seq 400); do
        awk -v p="$(printf ':%04X' "$1")" '$4 != "0A" && $4 != "06" && substr($2, length($2) - 4) == p { f = 1 } END { exit f }' /proc/net/tcp && return
        sleep 0.05
    done
}
client() { let_go "$port"; expect "$@"; }  # client EXPECT-ARGUMENTS...

for kind in tcp 'telnet(rfc2217),tcp'; do
    port="$(free_port)"
    serve "$kind" "$port"
    if [ "$kind" = tcp ]; then url="tcp://127.0.0.1:$port"; else url="rfc2217://127.0.0.1:$port"; fi
    client 0 '^C$' '' -- --device "$url" reset232
    client 0 '^0$' '' -- --device "$url" stepper SetOrigin A 4321
    client 0 '^vCurrentPosition=4321$' '' -- --device "$url" stepper ReadPosition A
    # The port number mapped through the environment, as a settings mapping would.
    KINVORA_COM7="$url" client 0 '^vCurrentPosition=4321$' '' -- --port 7 stepper ReadPosition A
    if [ -n "$pymodule" ]; then
        let_go "$port"
        if ! out="$(KINVORA_COM2="$url" PYTHONPATH="$pymodule" python3 - <<'PY' 2>&1
import vukkinvora as vk
lib = vk.Kinvora()
lib.COMPort = 2
lib.COMPortOpen = True
assert lib.COMPortOpen
stepper = lib.Stepper
assert stepper.SetOrigin("A", 777) == 0
assert int(stepper.ReadPosition("A").vCurrentPosition) == 777
io = lib.IOController
assert io.SetOutput("B", 0b10100101) == 0
assert io.GetOutput("B").intOutState == 0b10100101
lib.COMPortOpen = False
print("python ok")
PY
)"; then
            echo "FAIL: Python module through $url: $out"; fail=1
        fi
    fi
    stop_serving
    # The server gone: the open fails with the port's exit code.
    expect 3 '' 'cannot reach' -- --device "$url" send A x
done
exit $fail
