#!/usr/bin/env bash
# kinvora-cli reset232, reset485 and scan against kinvora-sim.
set -uo pipefail
source "$(dirname "$0")/cli_test_lib.sh" "$1" "$2" --net rs232 --boards KRO,VAKT,RUNA
expect 0 '^D$' '' -- --device "$dev" reset232
expect 0 '^d$' '^< <LF>d$' -- --device "$dev" --trace reset232 a
expect 0 'RUNA' '' -- --device "$dev" send c M
expect 2 '' 'strFirstDevAddress' -- --device "$dev" reset232 7
expect 0 '' '' -- --device "$dev" reset485
exit $fail
