#!/usr/bin/env bash
# kinvora-cli with hostile argument lists: huge numbers, empty words, missing
# values. Each ends as a usage/argument error (2) or a port that cannot be
# opened (3), never a crash.
set -uo pipefail
source "$(dirname "$0")/cli_test_lib.sh" "$1" "$2" --net rs232 --boards KRO,RUNA
huge=99999999999999999999999999999999
long="$(head -c 100000 /dev/zero | tr '\0' 7)"

# Options.
expect 2 '' "^kinvora-cli: --port must be 1 to 16, not '$huge'$" -- --port "$huge" send A V
expect 2 '' "^kinvora-cli: --port must be 1 to 16, not ''$" -- --port "" send A V
expect 2 '' "^kinvora-cli: --port must be 1 to 16, not '-1'$" -- --port -1 send A V
expect 2 '' "^kinvora-cli: --port must be 1 to 16, not '0'$" -- --port 0 send A V
expect 2 '' "^kinvora-cli: --port must be 1 to 16, not '32768'$" -- --port 32768 send A V
expect 2 '' "^kinvora-cli: --port must be 1 to 16, not '17'$" -- --port=17 send A V
expect 2 '' "^kinvora-cli: --port must be 1 to 16, not '1junk'$" -- --port 1junk send A V
expect 2 '' '^kinvora-cli: --port must be 1 to 16' -- --port "$long" send A V
expect 2 '' '^kinvora-cli: option --device needs a value$' -- --device
expect 2 '' '^kinvora-cli: option --settings needs a value$' -- --device "$dev" --settings
expect 2 '' '^kinvora-cli: no command given$' -- --trace
expect 2 '' "^kinvora-cli: unknown command ''$" -- --device "$dev" ""
expect 2 '' "^kinvora-cli: unknown option '--bogus'$" -- --device "$dev" --bogus x send A V
expect 2 '' "^kinvora-cli: unknown option '-x'$" -- -x send A V
expect 2 '' '^kinvora-cli: --device and --port name the port twice' -- --device "$dev" --port 2 send A V
expect 3 '' 'cannot open the port' -- --device "$dev" --settings "" send A V
expect 3 '' 'cannot open the port' -- --device "$dev" --settings "$huge,n,8,1" send A V
expect 3 '' 'cannot open the port' -- --device "$dev" --settings "9600,n,8,1,,,,,," send A V
expect 3 '' 'cannot open the port' -- --device "$dev" --settings "$long" send A V
expect 3 '' 'cannot open the port' -- --device "/nonexistent/$long" send A V
# An empty device is no device, not the default port 1 (/dev/ttyS0).
expect 3 '' 'No device: the device path is empty' -- --device "" send A V
KINVORA_COM1="$dev" expect 3 '' 'No device: the device path is empty' -- --device "" send A V

# Commands and their arguments.
expect 2 '' '^kinvora-cli: send needs an address and a command' -- --device "$dev" send
expect 2 '' '^kinvora-cli: send needs an address and a command' -- --device "$dev" send A
expect 2 '' '^kinvora-cli: reset232 takes at most one first address' -- --device "$dev" reset232 A B
expect 2 '' 'strFirstDevAddress' -- --device "$dev" reset232 ""
expect 2 '' 'strFirstDevAddress' -- --device "$dev" reset232 "$long"
expect 2 '' "^kinvora-cli: reset485 takes no arguments, not ''$" -- --device "$dev" reset485 ""
expect 2 '' "^kinvora-cli: unexpected argument '$huge'; usage: kinvora-cli scan" -- --device "$dev" scan "$huge"
expect 2 '' '^kinvora-cli: stepper needs a method name$' -- --device "$dev" stepper
expect 2 '' 'unknown method' -- --device "$dev" stepper ""
expect 2 '' 'not a whole number' -- --device "$dev" stepper SetSlewSpeed A 0 "$huge"
expect 2 '' 'not a whole number' -- --device "$dev" stepper SetSlewSpeed A 0 -
expect 2 '' 'not a whole number' -- --device "$dev" stepper SetSlewSpeed A 0 +
expect 2 '' 'not a whole number' -- --device "$dev" stepper SetSlewSpeed A "" 100
expect 2 '' 'not a whole number' -- --device "$dev" stepper SetSlewSpeed A 0 "$long"
expect 2 '' 'missing argument' -- --device "$dev" stepper GetBinaryString
expect 2 '' 'true or false' -- --device "$dev" stepper SetTripPoint A 5 ""
expect 2 '' '^error 13 ' -- --device "$dev" stepper GoToPosition A ""
expect 2 '' '^error 13 ' -- --device "$dev" stepper GoToPosition A 1e999
expect 2 '' '^error 13 ' -- --device "$dev" stepper GoToPosition A nan
expect 2 '' '^error -2147221502 ' -- --device "$dev" stepper GoToPosition A "$huge"
expect 2 '' '^error 6 ' -- --device "$dev" stepper MoveAtConstantSpeed A 0 -2147483648
expect 2 '' 'too many arguments' -- --device "$dev" stepper Kill ""
expect 2 '' '^kinvora-cli: io needs a method name$' -- --device "$dev" io
expect 2 '' "unknown method ''" -- --device "$dev" io ""
expect 2 '' 'not a whole number' -- --device "$dev" io GetAnalogInput B "$huge"
expect 2 '' 'not a whole number' -- --device "$dev" io GetAnalogInput B ""
expect 2 '' '^error -2147221501 ' -- --device "$dev" io GetAnalogInput B 2
expect 2 '' '^error -2147221500 ' -- --device "$dev" io SquareWaveGen B 0 0 0
expect 2 '' 'not a whole number' -- --device "$dev" io SquareWaveGen B 0 0 "$huge"

# Hostile but well-formed: the board gets the frame; the run ends normally.
expect 0 '^$' '' -- --device "$dev" send B Q "$long"
expect 0 '^0$' '' -- --device "$dev" io WriteLineDisplay B 0 "$long"
exit $fail
