#!/usr/bin/env bash
# Writes a linker response file naming the shared libraries from outside the build tree that a program
# and the build's own libraries it loads ask for by name (their DT_NEEDED entries): a bare program linked
# with it loads what the program loads at start, less the build's own code.
# Usage: outside-libraries.sh <program> <build tree> <output> [name pattern]
# With a pattern (an extended regular expression on the file name), only the matching libraries.
set -euo pipefail
program=$1
tree=$(realpath "$2")
output=$3
pattern=${4:-.}

declare -A paths
while read -r name _ path _; do
    [ -n "$path" ] && [ "$path" != "not" ] && paths[$name]=$path
done < <(ldd "$program" | grep '=>')

needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

declare -A visited outside
pending=("$program")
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
