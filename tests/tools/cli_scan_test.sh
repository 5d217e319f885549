#!/usr/bin/env bash
# kinvora-cli scan against an RS485 net: the boards found, and a scan whose
# port goes away is a failure, not a short list.
set -uo pipefail
source "$(dirname "$0")/cli_test_lib.sh" "$1" "$2" --net rs485 --boards A=KRO,C=RUNA
expect 0 '^C$' '' -- --device "$dev" scan
# A quick scan finds the same boards; a probe time-out the port's rate does
# not allow, or one that is no number, is an argument error.
expect 0 '^C$' '' -- --device "$dev" scan --probe-timeout 0.03
expect 0 '^A$' '' -- --device "$dev" scan --probe-timeout=0.03
expect 2 '' 'out of range.*0\.0155 to 3\.0 seconds' -- --device "$dev" scan --probe-timeout 0.001
expect 2 '' 'out of range' -- --device "$dev" --settings 1200,n,8,1 scan --probe-timeout 0.05
expect 2 '' 'takes seconds' -- --device "$dev" scan --probe-timeout 0.05s
expect 2 '' 'probe-timeout needs a value' -- --device "$dev" scan --probe-timeout
expect 2 '' "unexpected argument 'A'; usage: kinvora-cli scan" -- --device "$dev" scan A
# A answers, B is silent (probe and resynchronising frame), then the line hangs up.
control "fault hangup 3"
expect 1 '' 'port was closed or lost' -- --device "$dev" scan
exit $fail
