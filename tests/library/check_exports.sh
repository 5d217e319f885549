#!/usr/bin/env bash
# The shared library exports its public API and nothing of its internals: no
# symbol of the serial link (kinvora::link) or of an anonymous namespace.
#   check_exports.sh LIBRARY
set -euo pipefail
lib="$1"
symbols="$(nm -D --defined-only "$lib" | awk '{print $3}' | c++filt)"
fail=0
internal="$(grep -E 'kinvora::link::|\(anonymous namespace\)|kinvora::cli::|kinvora::sim::' <<<"$symbols" || true)"
if [ -n "$internal" ]; then
    echo "FAIL: internal symbols exported from $lib:"; echo "$internal" | head -n 20
    echo "($(wc -l <<<"$internal") in all)"; fail=1
fi
for public in 'kinvora::Kinvora::Kinvora()' 'kinvora::CStepper::GoToPosition(' 'kinvora::PortDevice' \
              'typeinfo for kinvora::Error' 'kinvora::operator==(kinvora::Variant const&'; do
    grep -qF "$public" <<<"$symbols" || { echo "FAIL: $public is not exported"; fail=1; }
done
[ "$fail" = 0 ] && echo "exports ok: $(grep -c 'kinvora::' <<<"$symbols") kinvora symbols, none internal"
exit "$fail"
