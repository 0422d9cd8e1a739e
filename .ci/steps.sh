# shellcheck shell=bash
# The step runner shared by .ci/run and .ci/fresh-system. Source it, call
# `step NAME COMMAND...` once per stage, `step_times` for a line of their
# times, and `finish` last.
# Every step runs even when an earlier one failed, and prints its time; the
# status that `finish` returns reports any failure.

ci_failed=()
ci_times=()

step() {
    local name=$1 start=$SECONDS status=0
    shift
    echo "=== ci: $name: $* ==="
    "$@" || status=$?
    local took=$((SECONDS - start))
    if [ "$status" -eq 0 ]; then
        echo "=== ci: $name passed in $took s ==="
        ci_times+=("$name ${took} s")
    else
        echo "=== ci: $name FAILED (status $status) after $took s ==="
        ci_times+=("$name ${took} s FAILED")
        ci_failed+=("$name")
    fi
}

# One line with every step's time so far.
step_times() {
    local line
    line=$(printf '%s, ' "${ci_times[@]}")
    echo "=== ci: step times: ${line%, } (${SECONDS} s in all) ==="
}

# The failed steps, if any; the status says whether all passed.
finish() {
    if [ "${#ci_failed[@]}" -gt 0 ]; then
        echo "ci: failed steps: ${ci_failed[*]}"
        return 1
    fi
}
