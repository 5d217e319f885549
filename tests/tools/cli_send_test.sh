#!/usr/bin/env bash
# kinvora-cli send against kinvora-sim: answers, result codes and exit codes.
set -uo pipefail
source "$(dirname "$0")/cli_test_lib.sh" "$1" "$2" --net rs485 --boards A=KRO
expect 0 '^$' '^> AV 1000<LF>$' -- --device "$dev" --trace send A V 1000
expect 1 '' '^error n\. -3: no answer in time$' -- --device "$dev" send B V 1000
expect 2 '' '^kinvora-cli: send needs an address and a command' -- --device "$dev" send A
expect 2 '' "^kinvora-cli: unknown command 'frobnicate'$" -- --device "$dev" frobnicate
expect 2 '' "^kinvora-cli: --port must be 1 to 16, not 'zero'$" -- --port zero send A V
expect 3 '' 'cannot open the port' -- --device /nonexistent/tty send A V 1
exit $fail
