#!/usr/bin/env bash
# kinvora-cli ports and --version: what each port number reaches, the open
# error that names the devices present, and no port needed for either.
set -uo pipefail
source "$(dirname "$0")/cli_test_lib.sh" "$1" "$2" --net rs485 --boards A=KRO
unset KINVORA_COM5
expect 0 '^kinvora-cli [0-9]+\.[0-9]+\.[0-9]+ \(VukKinvora 1\.1\)$' '' -- --version
expect 0 "^  COM1  $dev  \(from KINVORA_COM1\)$" '' -- --device "$dev" ports
expect 0 '^  COM5  /dev/ttyS4  \((not present, )?default\)$' '' -- --device "$dev" ports
expect 0 '^Serial devices found:$' '' -- ports
expect 0 '^  COM16 ' '' -- ports
expect 2 '' "^kinvora-cli: ports takes no arguments, not 'extra'$" -- ports extra
export KINVORA_COM5=/nonexistent/ttyUSB9
expect 0 '^  COM5  /nonexistent/ttyUSB9  \(not present, from KINVORA_COM5\)$' '' -- ports
export KINVORA_COM5=tcp://localhost:4001
expect 0 '^  COM5  tcp://localhost:4001  \(from KINVORA_COM5\)$' '' -- ports
unset KINVORA_COM5
# --device keeps working, and a missing device says what is present.
expect 0 '^$' '' -- --device "$dev" send A V 1000
expect 3 '' 'Not present: /nonexistent/ttyUSB9 does not exist.*(Serial devices present|No serial devices)' \
    -- --device /nonexistent/ttyUSB9 send A V 1
expect 0 '^ports$' '' -- __complete
expect 0 '^ports$' '' -- __complete help
expect 0 '^kinvora-cli ports$' '' -- help ports
exit $fail
