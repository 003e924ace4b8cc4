#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (or $CORVALO_FUZZ_BUILD_DIR) and runs each for a
# while, side by side, starting from its committed seeds. Any crash, leak, time-out or sanitizer
# report fails the run and leaves the input under build-fuzz/artifacts/, the log under build-fuzz/logs/.
# Usage: scripts/fuzz.sh [seconds per target, default 300] [target...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CORVALO_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-300}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=($(cd "$root/tests/fuzz/corpus" && ls))
fi
bash "$root/scripts/setup.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCORVALO_FUZZ=ON -DCORVALO_SANITIZE=address \
    ${CORVALO_CMAKE_ARGS:-} > /dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1"
mkdir -p "$build/artifacts" "$build/logs"
# Each target runs on one core of its own, all at the same time.
pids=()
for target in "${targets[@]}"; do
    program=$(find "$build" -type f -executable -name "$target" | head -n 1)
    [ -n "$program" ] || { echo "fuzz: $target was not built" >&2; exit 1; }
    # New inputs go to a scratch corpus; the committed seeds stay as they are.
    work="$build/corpus/$target"
    mkdir -p "$work"
    "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-" "$work" "$root/tests/fuzz/corpus/$target" \
        > "$build/logs/$target.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if wait "${pids[$i]}"; then
        echo "== fuzz: $target: $(grep -m1 -o 'Done [0-9]* runs in [0-9]* second(s)' "$build/logs/$target.log")"
    else
        echo "== fuzz: $target FAILED; the input is under $build/artifacts/" >&2
        tail -n 60 "$build/logs/$target.log" >&2
        failed=1
    fi
done
exit "$failed"
