#!/usr/bin/env bash
# Builds and runs every benchmark; each prints its ratio to the baseline it measures in the same run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CORVALO_BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
for b in "$build"/bench/*/bench_*; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" "$@"
done
