#!/usr/bin/env bash
# kinvora-cli's conventions: --help on stdout, options as "--opt value",
# "--opt=value" and short, --json on every command, a failed read-back that
# says why and shows no outputs, and the port mapping with map and unmap.
set -uo pipefail
source "$(dirname "$0")/cli_test_lib.sh" "$1" "$2" --net rs485 --boards A=KRO,B=DOMA
unset KINVORA_COM3
export XDG_CONFIG_HOME="$work/config"
conf="$work/config/kinvora/ports.conf"

# Help: stdout, exit 0.
expect 0 '^usage: kinvora-cli \[OPTIONS\] COMMAND' '' -- --help
expect 0 '^  -j, --json ' '' -- -h
expect 0 '^  map N DEVICE$' '' -- help
# The three spellings of an option.
expect 0 '^$' '' -- --device "$dev" send A V 1000
expect 0 '^$' '' -- --device="$dev" send A V 1000
expect 0 '^$' '' -- -d "$dev" send A V 1000
expect 0 '^0$' '' -- --settings=9600,n,8,1 --device="$dev" stepper SetSlewSpeed A 0 1000
# A method's negative argument after the command is no option.
expect 0 '^0$' '' -- --device "$dev" stepper SetOrigin A -5

# A read-back that fails prints its code and why, never placeholder outputs.
expect 1 '^-4$' '^error n\. -4: no answer in time$' -- --device "$dev" stepper ReadPosition Z
grep -q 'vCurrentPosition' "$work/out" && { echo "FAIL: a failed read-back printed its output"; fail=1; }
expect 0 '^vCurrentPosition=-5$' '' -- --device "$dev" stepper ReadPosition A

# --json: one object per run, whatever the command.
json() {  # json EXIT PYTHON-CHECK ARGS...: the output is one JSON object meeting the check
    local code="$1" check="$2"; shift 2
    "$cli" --json "$@" >"$work/out" 2>"$work/err"; local got=$?
    if [ "$got" != "$code" ] || ! python3 -c "
import json, sys
lines = open(sys.argv[1]).read().splitlines()
assert len(lines) == 1, lines
o = json.loads(lines[0])
assert $check, o" "$work/out" 2>"$work/pyerr"; then
        echo "FAIL: kinvora-cli --json $* -> exit $got, out: $(cat "$work/out"), $(tail -n1 "$work/pyerr")"; fail=1
    fi
}
json 0 'o == {"result": 0, "outputs": {"vCurrentPosition": -5}}' --device "$dev" stepper ReadPosition A
json 0 'o["result"] == 0 and set(o["outputs"]) == {"boolMoving", "boolTripPointExceed", "boolRotationCW"} and o["outputs"]["boolMoving"] is False' \
    --device "$dev" stepper MovementStates A
json 1 'o == {"result": -4, "error": "no answer in time"}' --device "$dev" stepper ReadPosition Z
json 1 'o == {"result": -4, "error": "the answer could not be read"}' --device "$dev" io GetEncoderPosition B
json 0 'o == {"result": 0, "answer": "5 400 1000 0"}' --device "$dev" send A X
json 1 'o == {"result": -3, "error": "no answer in time"}' --device "$dev" send Z V
json 0 'o == {"outputs": {"text": "0000 0101 "}}' --device "$dev" stepper GetBinaryString 5
json 2 'o["result"] is None and o["errorNumber"] == -2147221501' --device "$dev" stepper SetSlewSpeed A 0 5
json 0 'o["result"] == 0 and o["outputs"] == {}' --device "$dev" reset485
json 0 'o["result"] == 0 and o["outputs"]["boards"] == ["A", "B"] and 0 < o["outputs"]["elapsed"] < 120 and round(o["outputs"]["elapsed"], 2) == o["outputs"]["elapsed"]' \
    --device "$dev" scan
json 0 'o["version"].count(".") == 2 and o["library"].startswith("VukKinvora")' --version
json 0 'len(o["ports"]) == 16 and o["ports"][0]["source"] == "environment" and isinstance(o["devices"], list)' \
    --device "$dev" ports
json 3 'o["result"] is None and "cannot open the port" in o["error"]' --device /nonexistent/ttyUSB9 send A V

# The port mapping: map and unmap write the user's file; --port and ports use it.
expect 0 "^COM3  $dev  \(mapped in $conf\)$" '' -- map 3 "$dev"
expect 0 "^  COM3  $dev  \(mapped in $conf\)$" '' -- ports
expect 0 '^$' '' -- --port 3 send A V 1000
expect 0 '^COM7  tcp://localhost:4001  ' '' -- map 7 tcp://localhost:4001
json 0 'o["port"] == 3 and o["source"] == "default" and o["device"] == "/dev/ttyS2"' unmap 3
expect 0 '^  COM3  /dev/ttyS2  \((not present, )?default\)$' '' -- ports
expect 0 '^  COM7  tcp://localhost:4001  \(mapped in ' '' -- ports
grep -qx 'COM7 = tcp://localhost:4001' "$conf" || { echo "FAIL: $conf lacks COM7: $(cat "$conf")"; fail=1; }
KINVORA_COM7=/dev/null expect 0 '^  COM7  /dev/null  \(from KINVORA_COM7\)$' '' -- ports
expect 2 '' "^kinvora-cli: map: the port number must be 1 to 16, not '17'$" -- map 17 /dev/ttyUSB0
expect 2 '' "^kinvora-cli: unmap: the port number must be 1 to 16, not 'x'$" -- unmap x
expect 2 '' '^kinvora-cli: map needs a port number and a device' -- map 3
expect 2 '' '^kinvora-cli: map: the device is empty' -- map 3 ""
XDG_CONFIG_HOME=/proc/kinvora expect 1 '' '^kinvora-cli: Cannot write the port mapping /proc/kinvora/kinvora/ports\.conf' \
    -- map 3 /dev/ttyUSB0
exit $fail
