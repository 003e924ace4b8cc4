#!/usr/bin/env bash
# Fails when a tracked C++ file (or one of the files given) differs from what .clang-format makes of it,
# and names each such file. The formatter is pinned in scripts/packages.txt.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
formatter=clang-format-14
command -v "$formatter" >/dev/null || { echo "check-format: $formatter is missing; run scripts/setup.sh" >&2; exit 2; }

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.h' '*.hpp' '*.cpp' '*.cc')
fi

# One run over every file; the formatter names each place that differs as "file:line:col: error: ...".
report=$("$formatter" --style=file --dry-run --Werror "${files[@]}" 2>&1 >/dev/null) && status=0 || status=$?
if [ "$status" -ne 0 ]; then
  printf 'check-format: not formatted with .clang-format (run %s -i on it):\n' "$formatter" >&2
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
