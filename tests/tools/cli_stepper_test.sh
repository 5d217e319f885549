#!/usr/bin/env bash
# kinvora-cli stepper against kinvora-sim: frames, outputs, argument and usage errors.
set -uo pipefail
source "$(dirname "$0")/cli_test_lib.sh" "$1" "$2" --net rs232 --boards KRO,VAKT
expect 0 '^0$' '^> BV 1000<LF>$' -- --device "$dev" --trace stepper SetSlewSpeed B 0 1000
expect 0 '^0$' '^> AF 500 1<LF>$' -- --device "$dev" --trace stepper FindHome A 1 500 1
expect 0 '^0$' '^> <ESC> <LF>$' -- --device "$dev" --trace stepper Kill
expect 0 '^0$' '^> BO 1500<LF>$' -- --device "$dev" --trace stepper SetOrigin B 1500
expect 0 '^vCurrentPosition=1500$' '' -- --device "$dev" stepper ReadPosition B
# KRO-only commands send nothing for a VAKT.
expect 0 '^empty$' '' -- --device "$dev" --trace stepper InvertTrip B 1
expect 2 '' '^error -2147221502 \(vukKROLib\.SetSlewSpeed\): The parameter <intBoardType> is out of range' \
    -- --device "$dev" stepper SetSlewSpeed A 5 19
expect 2 '' '^error -2147221501 \(vukKROLib\.SetSlewSpeed\): The parameter <lngSpeed> is out of range, the value must be between 18 and 23000\.$' \
    -- --device "$dev" stepper SetSlewSpeed A 0 17
expect 2 '' '^error 13 ' -- --device "$dev" stepper GoToPosition A abc
expect 2 '' 'unknown method' -- --device "$dev" stepper Nope
# Arguments left out take the method's defaults; helpers print their value alone.
expect 0 '^0$' '^> AF 18 0<LF>$' -- --device "$dev" --trace stepper FindHome
expect 0 '^0$' '^> AT -0<LF>$' -- --device "$dev" --trace stepper SetTripPoint A 0 true
expect 0 '^1010 0101 $' '' -- --device "$dev" stepper GetBinaryString 165
exit $fail
