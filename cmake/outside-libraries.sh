#!/usr/bin/env bash
# Writes a linker response file naming the shared libraries from outside the build tree that the given
# binaries and the build's own libraries they load ask for by name (their DT_NEEDED entries): a program
# linked with it loads what those binaries load, less the build's own code.
# Usage: outside-libraries.sh <build tree> <output> <name pattern> <binary>...
# The pattern (an extended regular expression on the file name) keeps only the matching libraries.
set -euo pipefail
tree=$(realpath "$1")
output=$2
pattern=$3
shift 3

declare -A paths
for binary in "$@"; do
    while read -r name _ path _; do
        [ -n "$path" ] && [ "$path" != "not" ] && paths[$name]=$path
    done < <(ldd "$binary" | grep '=>')
done

needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

declare -A visited outside
pending=("$@")
while [ ${#pending[@]} -gt 0 ]; do
    current=${pending[0]}
    pending=("${pending[@]:1}")
    [ -n "${visited[$current]:-}" ] && continue
    visited[$current]=1
    for name in $(needed "$current"); do
        path=${paths[$name]:-}
        [ -n "$path" ] || continue
        case $(realpath "$path") in
        "$tree"/*) pending+=("$path") ;;
        *) outside[$name]=$path ;;
        esac
    done
done

{
    echo "-Wl,--no-as-needed"
    for name in $(printf '%s\n' "${!outside[@]}" | grep -E "$pattern" | sort); do
        echo "${outside[$name]}"
    done
} >"$output.tmp"
mv "$output.tmp" "$output"
