#!/usr/bin/env bash
# Builds everything and runs every test; CTest prints the summary line last.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CORVALO_BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# Qt WebEngine refuses to start its sandbox as root.
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
cd "$build"
# The link and network tests run real timers against servers on loopback; under a full parallel run a
# starved one may miss its moment, so a failing test is run again (a real fault fails every time).
status=0
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 --repeat until-pass:3 "$@" || status=$?
# A retry must not hide a test that failed first: CI prints their names.
bash "$root/scripts/retried-tests.sh" "$build/Testing/Temporary/LastTest.log"
exit "$status"
