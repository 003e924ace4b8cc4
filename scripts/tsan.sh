#!/usr/bin/env bash
# Builds the named test programs with ThreadSanitizer into build-tsan/ (or $CORVALO_TSAN_BUILD_DIR)
# and runs each once; any report fails the run. Usage: scripts/tsan.sh <test target>[:<gtest filter>]...
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CORVALO_TSAN_BUILD_DIR:-$root/build-tsan}
[ $# -gt 0 ] || { echo "usage: $0 <test target>..." >&2; exit 2; }
cmake -S "$root" -B "$build" -G Ninja -DCORVALO_SANITIZE=thread > /dev/null
targets=("${@%%:*}")
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
# Uninstrumented libraries (Qt, GLib, Qt WebEngine's Chromium) order their threads with their own
# primitives: what they read and write through the intercepted C functions is not reported.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1 suppressions=$root/.ci/tsan.supp"
for argument in "$@"; do
    target=${argument%%:*}
    filter='*'
    [ "$target" = "$argument" ] || filter=${argument#*:}
    program=$(find "$build" -type f -executable -name "$target" | head -n 1)
    [ -n "$program" ] || { echo "tsan: $target was not built" >&2; exit 1; }
    echo "== tsan: $argument"
    "$program" --gtest_brief=1 --gtest_filter="$filter"
done
