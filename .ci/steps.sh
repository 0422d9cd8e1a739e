# shellcheck shell=bash
# The step runner shared by .ci/run and .ci/fresh-system. Source it, call
# `step NAME COMMAND...` once per stage, `step_times` for a line of their
# times, and `finish` last.
# Every step runs even when an earlier one failed, and prints its time; the
# status that `finish` returns reports any failure. Only the end of a CI log
# may be kept, so `finish` prints again, for each failed step, the lines of
# its output that say why.

ci_failed=()
ci_times=()
ci_logs=$(mktemp -d "${TMPDIR:-/tmp}/nalvu-ci-steps.XXXXXX")

step() {
    local name=$1 start=$SECONDS status=0
    shift
    echo "=== ci: $name: $* ==="
    # Copied to a file of the step's own for `finish`; the status is the
    # command's, not tee's.
    "$@" 2>&1 | tee "$ci_logs/$name.log"
    status=${PIPESTATUS[0]}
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

# What a failed step printed about its failure: the lines naming a failure
# or an error (a nested runner's own summary among them), else its last lines.
step_failure_lines() {
    local log=$1 lines
    lines=$(grep -E 'FAILED|\*\*\*(Failed|Timeout|Exception)|ERROR|[Ee]rror:|timed out|failed steps:|not installed' \
        "$log" | grep -v '^=== ci: .*: .* ===$' | awk '!seen[$0]++' | tail -n 40) || true
    if [ -n "$lines" ]; then
        printf '%s\n' "$lines"
    else
        tail -n 20 "$log"
    fi
}

# The failed steps, if any, each with the lines that say why; the status
# says whether all passed.
finish() {
    local name
    if [ "${#ci_failed[@]}" -gt 0 ]; then
        for name in "${ci_failed[@]}"; do
            # a failure counted outside `step` has its output just above
            [ -f "$ci_logs/$name.log" ] || continue
            echo "--- ci: why $name failed ---"
            step_failure_lines "$ci_logs/$name.log"
        done
        rm -rf "$ci_logs"
        echo "ci: failed steps: ${ci_failed[*]}"
        return 1
    fi
    rm -rf "$ci_logs"
}
