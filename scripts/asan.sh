#!/usr/bin/env bash
# Builds everything with AddressSanitizer, UndefinedBehaviorSanitizer and the standard library's
# assertions into build-asan/ (or $CORVALO_ASAN_BUILD_DIR) and runs the whole suite there. Any report
# fails its test; leaks inside the system libraries named in .ci/lsan.supp are not ours to mend. The
# broadcast stream test is not built there (see Corvalo/Corvalo/Classroom/Stage/tests/CMakeLists.txt).
# Extra arguments go to ctest (e.g. -R QVApp).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CORVALO_ASAN_BUILD_DIR:-$root/build-asan}
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCORVALO_SANITIZE=address ${CORVALO_CMAKE_ARGS:-}
cmake --build "$build" --parallel "$(nproc)"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
# GCC 12's leak checker takes the sixteen bytes before a dynamic TLS block that starts sixteen bytes
# into a page for glibc's block header; under this allocator they are a chunk header, and it then scans
# a range of garbage and dies. Without tracking those blocks it still counts everything the dynamic
# loader allocated, the blocks among them, as reachable.
export ASAN_OPTIONS="detect_leaks=1 intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1"
cd "$build"
# The sanitized tests run slower: the same retry as the plain suite for the timer-bound ones.
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 --repeat until-pass:3 "$@"
