#!/usr/bin/env bash
# The serial link (library/link) builds on nothing above it: no front object,
# no command set, no header of the object interface beyond the shared
# vocabulary (errors, the event pump, the net list and the progress object).
set -uo pipefail
link="$1/library/link"
bad="$(grep -nE '#include *"(kinvora/(Kinvora|CStepper|CIOController|Variant|Enums)\.h|CommandSupport\.h|CStepperSupport\.h|CIOControllerCommon\.h)' "$link"/*.h "$link"/*.cpp)"
if [ -n "$bad" ]; then
    echo "library/link reaches above itself:"
    echo "$bad"
    exit 1
fi
echo "library/link ok"
