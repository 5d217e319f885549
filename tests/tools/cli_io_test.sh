#!/usr/bin/env bash
# kinvora-cli io against kinvora-sim: outputs, results, argument and usage errors.
set -uo pipefail
source "$(dirname "$0")/cli_test_lib.sh" "$1" "$2" --net rs485 --boards A=RUNA,B=DOMA
expect 0 '^0$' '^> AL 1 "Ready"<LF>$' -- --device "$dev" --trace io WriteLineDisplay A 1 Ready
expect 0 '^strDevInfo=[^ ]+ RUNA' '' -- --device "$dev" io GetDevInfo
control "inputs A 5"
expect 0 '^intInputState=5$' '' -- --device "$dev" io GetInput A
control "input A 1 1"
expect 0 '^intRiseEdge=7$' '' -- --device "$dev" io GetInputChange A
control "key B 42"
expect 0 '^strBufferKeysPressed=42$' '' -- --device "$dev" io GetKeyboardBuffer B 16
expect 0 '^0$' '^> AE -2147438648<LF>$' -- --device "$dev" --trace io SetEncoderPosition A -2147438648
expect 0 '^lngPosition=-2147438648$' '' -- --device "$dev" io GetEncoderPosition
# DOMA has no encoder: the read fails with -4 and says why; no output is shown.
expect 1 '^-4$' '^error n\. -4: the answer could not be read$' -- --device "$dev" io GetEncoderPosition B
grep -q 'lngPosition' "$work/out" && { echo "FAIL: a failed read-back printed its output"; fail=1; }
expect 1 '^-4$' '^error n\. -4: the answer could not be read$' -- --device "$dev" io GetEncoderSpeed B
# Argument errors: number, source and description.
expect 2 '' '^error -2147221501 \(vukIOCLib\.Buzzer\): The parameter <intTime> is out of range' \
    -- --device "$dev" io Buzzer A 0
expect 2 '' '^error -2147221502 \(vukIOCLib\.SetOutput\)' -- --device "$dev" io SetOutput A 256
# Usage errors.
expect 2 '' 'intOutStateMask: not a whole number from -32768 to 32767' -- --device "$dev" io SetOutput A 70000
expect 2 '' 'intOutStateMask: not a whole number from -32768 to 32767' -- --device "$dev" io SetOutput A x
expect 2 '' 'too many arguments' -- --device "$dev" io GetInput A B
expect 2 '' "unknown method 'Nope'" -- --device "$dev" io Nope
expect 2 '' 'GetEncoderSpeed' -- --device "$dev" io
# Arguments left out take the method's defaults.
expect 0 '^0$' '^> AD 0 0 100 100 3<LF>$' -- --device "$dev" --trace io SquareWavePulseTrainGen
exit $fail
