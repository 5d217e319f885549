#!/usr/bin/env bash
# kinvora-cli help and the bash completion: every method of the library's
# command sets is offered, described with its arguments, defaults and
# outputs, and completed by name; the completion script is installed.
#   cli_help_test.sh CLI SOURCE-DIR BUILD-DIR
set -uo pipefail
cli="$1"; src="$2"; build="$3"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
fail=0
check() {  # check DESCRIPTION COMMAND...: the command must succeed
    local what="$1"; shift
    if ! "$@"; then echo "FAIL: $what"; fail=1; fi
}

# The public methods, read from the library's own headers.
methods() {
    grep -hoE '^    (Result|std::string|bool|int16_t) [A-Za-z_0-9]+\(' "$src/library/api/include/kinvora/$1" |
        sed -E 's/.* ([A-Za-z_0-9]+)\($/\1/'
}
stepper="$(methods CStepper.h)"; io="$(methods CIOController.h)"
check "CStepper has its 32 methods" [ "$(echo "$stepper" | wc -l)" = 32 ]
check "CIOController has its 20 methods" [ "$(echo "$io" | wc -l)" = 20 ]

# help lists every method once, and needs no port.
"$cli" --device /nonexistent/tty help >"$work/help" 2>"$work/err"
check "help exits 0" [ $? = 0 ]
check "help writes nothing on stderr" [ ! -s "$work/err" ]
for m in $stepper $io; do
    check "help lists $m once" [ "$(grep -cE "^  $m( |$)" "$work/help")" = 1 ]
    check "help $m" "$cli" help "$m" >/dev/null
done
check "help lists no more methods than the library has" \
    [ "$(grep -cE '^  [A-Z][A-Za-z_0-9]+( |$)' "$work/help")" = 52 ]
check "help shows the commands" grep -qx '  help \[METHOD\]' "$work/help"

# help METHOD: arguments with kind and default, outputs.
cat >"$work/goto" <<'TEXT'
kinvora-cli stepper GoToPosition [strDevAddress] [vPosition]
arguments:
  strDevAddress  text, default A
  vPosition      number, as text the method reads, default 0
prints the result code ('empty' when nothing was sent; exit code 1 when it is not 0)
TEXT
"$cli" help GoToPosition >"$work/out"
check "help GoToPosition" diff "$work/goto" "$work/out"
"$cli" help GetAnalogInput >"$work/out"
check "help GetAnalogInput names its channel default" grep -qx '  intAINChannel       whole number, -32768 to 32767, default 0' "$work/out"
check "help GetAnalogInput names its output" grep -qx '  intVoltageRelative  whole number, -32768 to 32767' "$work/out"
"$cli" help GetBinaryString >"$work/out"
check "help GetBinaryString: a required argument" grep -qx '  intDecimalValue  whole number, -32768 to 32767, required' "$work/out"
"$cli" help Nope >/dev/null 2>"$work/err"
check "help of an unknown name exits 2" [ $? = 2 ]
check "help of an unknown name says so" grep -q "no command or method named 'Nope'" "$work/err"
"$cli" help GoToPosition Kill >/dev/null 2>&1
check "help takes one name" [ $? = 2 ]

# The completion script, as bash runs it.
completes() {  # completes EXPECTED WORDS...: the last word is the one completed
    local expected="$1"; shift
    local got
    got="$(bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _kinvora_cli; [ ${#COMPREPLY[@]} = 0 ] || printf "%s\n" "${COMPREPLY[@]}"' \
        _ "$src/tools/kinvora-cli.bash" "$cli" "$@" | sort | tr '\n' ' ')"
    if [ "$got" != "$expected" ]; then echo "FAIL: completing '$*' gave '$got', not '$expected'"; fail=1; fi
}
completes 'stepper ' st
completes 'scan send stepper ' s
completes '--device ' --dev
completes 'GoToPosition ' stepper GoT
completes 'GetEncoderPosition GetEncoderSpeed ' io GetEnc
completes '' io GoT
completes 'ReadLimitSwitch_for_KRO ReadLimitSwitch_for_VAKT ReadPosition ReadResolution_for_VAKT ReadStatus ' \
    --trace help Read
completes 'reset232 reset485 ' --port 2 help reset
completes 'io ' --device /dev/null --settings 9600,n,8,1 i
completes '' stepper GoToPosition A
completes "$(echo "$stepper" | sort | tr '\n' ' ')" stepper ''
completes "$(echo "$io" | sort | tr '\n' ' ')" io ''

# Installed with the program, where bash-completion looks.
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" --component tools >/dev/null
check "the completion script is installed" \
    cmp "$src/tools/kinvora-cli.bash" "$prefix/share/bash-completion/completions/kinvora-cli"

# The manual page comes from the same rows: every method, with its arguments.
"$cli" __man >"$work/man.1"
for m in $stepper $io; do
    check "kinvora-cli(1) describes $m" grep -q "^\.B $m\b" "$work/man.1"
done
check "kinvora-cli(1) renders" bash -c "man -l '$work/man.1' 2>/dev/null | grep -q 'GoToPosition \[strDevAddress\] \[vPosition\]'"
for o in $("$cli" --help | grep -oE -- '--[a-z]+' | sort -u); do
    check "kinvora-cli(1) lists $o" grep -qF -- "\\-\\-${o#--}" "$work/man.1"
done
exit $fail
