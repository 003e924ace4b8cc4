#!/usr/bin/env bash
# Names every test that passed only on a retry in a CTest run (its LastTest.log): such a test hides a
# race or a timing assumption, so CI shows it instead of letting the retry swallow it.
set -euo pipefail
log=${1:?usage: retried-tests.sh <build>/Testing/Temporary/LastTest.log}
[ -f "$log" ] || { echo "retried-tests: no test log at $log" >&2; exit 2; }
# Each attempt is a block "k/n Testing: <name>" ... "<end of output>" ... "Test Passed." (or another result).
retried=$(awk '
    /^[0-9]+\/[0-9]+ Testing: / { name = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", name); runs[name]++; done = 0; next }
    /^<end of output>$/ { done = 1; next }
    done && /^Test / && !/^Test time/ { passed[name] = ($0 == "Test Passed."); done = 0 }
    END { for (n in runs) if (runs[n] > 1 && passed[n]) print n " (" runs[n] " runs)" }
' "$log" | sort)
if [ -n "$retried" ]; then
  echo "retried-tests: passed only on a retry:"
  sed 's/^/  /' <<<"$retried"
else
  echo "retried-tests: no test needed a retry"
fi
