#!/usr/bin/env bash
# kinvora-cli scan against an RS485 net: the boards found, and a scan whose
# port goes away is a failure, not a short list.
set -uo pipefail
source "$(dirname "$0")/cli_test_lib.sh" "$1" "$2" --net rs485 --boards A=KRO,C=RUNA
expect 0 '^C$' '' -- --device "$dev" scan
# A answers, B is silent (probe and resynchronising frame), then the line hangs up.
control "fault hangup 3"
expect 1 '' 'port was closed or lost' -- --device "$dev" scan
exit $fail
