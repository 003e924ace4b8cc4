#!/usr/bin/env bash
# Installs what the build needs, then configures and builds into build/ (or $CORVALO_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CORVALO_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja ${CORVALO_CMAKE_ARGS:-}
cmake --build "$build" --parallel "$(nproc)"
