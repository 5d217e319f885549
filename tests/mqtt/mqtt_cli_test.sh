#!/usr/bin/env bash
# kinvora-mqtt's command line, its help and its man page: every option and
# every quantity of --help is in the man page, the page renders without a
# warning, and setting errors end with exit code 2 before anything opens.
#   mqtt_cli_test.sh KINVORA-MQTT SOURCE-DIR
set -uo pipefail
exe="$1"; src="$2"
page="$src/tools/mqtt/kinvora-mqtt.1"
fail=0
check() { local what="$1"; shift; if ! "$@"; then echo "FAIL: $what"; fail=1; fi; }

help="$("$exe" --help)"; code=$?
check "--help exits 0" [ "$code" = 0 ]
for option in $(grep -oE '^  --[a-z-]+' <<<"$help"); do
    check "man page has $option" grep -q -- "${option//-/\\\\-}" "$page"
done
quantities="$(sed -n '/^quantities:/,/^$/p' <<<"$help" | awk 'NR > 1 && NF {print $1}')"
check "--help lists quantities" [ "$(wc -l <<<"$quantities")" -ge 20 ]
for q in $quantities; do
    check "man page has quantity $q" grep -q "^\.B[R]* $q\b" "$page"
done
if command -v groff >/dev/null; then
    check "man page renders without warnings" [ -z "$(groff -man -ww -z "$page" 2>&1)" ]
fi

expect_usage() {  # a setting error: exit 2 and a line that names it
    local pattern="$1"; shift
    local err; err="$("$exe" "$@" 2>&1 >/dev/null)"; local code=$?
    check "'$*' exits 2 (got $code)" [ "$code" = 2 ]
    check "'$*' says '$pattern' (said: $err)" grep -q -- "$pattern" <<<"$err"
}
expect_usage "--device" --line l --watch A=position
expect_usage "unknown quantity 'speed'" --device /dev/null --line l --watch A=speed
expect_usage "unknown option --frobnicate" --frobnicate
expect_usage "cannot read" --config /nonexistent/kinvora-mqtt.conf
version="$("$exe" --version)"
check "--version" grep -qE '^kinvora-mqtt 1\.1\.0 \(VukKinvora 1\.1\)$' <<<"$version"
[ "$fail" = 0 ] && echo "kinvora-mqtt command line ok"
exit $fail
