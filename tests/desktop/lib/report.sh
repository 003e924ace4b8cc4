# Sourced: the tour's verdicts, one line each: "PASS: <check>" or "FAIL: <check>: <detail>".
tour_failures=()

pass() {
    echo "PASS: $1"
}

fail() {
    echo "FAIL: $1: $2"
    tour_failures+=("$1: $2")
}

# verdict <check> <detail on failure> <command...>: the command's exit status decides.
verdict() {
    local check=$1 detail=$2
    shift 2
    if "$@"; then pass "$check"; else fail "$check" "$detail"; fi
}

note() {
    echo "tour: $*"
}

# Prints every failure again at the end; the status is the number of failures (0 when all passed).
report_summary() {
    if [ ${#tour_failures[@]} -eq 0 ]; then
        echo "tour: every check passed"
        return 0
    fi
    echo "tour: ${#tour_failures[@]} checks failed:"
    printf '  FAIL: %s\n' "${tour_failures[@]}"
    return 1
}
