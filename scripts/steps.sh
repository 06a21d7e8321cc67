# Sourced by the test and CI scripts: runs named steps and prints what each took, so that a CI
# log shows where its time went.
#   step "NAME" COMMAND [ARGS...]   prints "== NAME", runs the command, then
#                                   "-- NAME: W s wall, C s CPU (load L)"; a failing command
#                                   ends the script (set -e) after its line is printed
#   steps_summary                   the table of every step so far
# CPU is user + system time of the step's processes; the load average beside it tells how busy
# the machine was.

QUENRITH_STEPS_LOG=${QUENRITH_STEPS_LOG:-$(mktemp)}
export QUENRITH_STEPS_LOG

_steps_cpu ()
{
    # Children's user and system seconds so far, summed (the second line of bash's `times`, which
    # must run in this shell, not in a command substitution's).
    times > "$QUENRITH_STEPS_LOG.times"
    awk 'NR == 2 {
        total = 0
        for (i = 1; i <= 2; ++i) { m = $i; sub(/m.*/, "", m); s = $i; sub(/^[0-9]+m/, "", s); sub(/s$/, "", s); total += m * 60 + s }
        printf "%.1f", total }' "$QUENRITH_STEPS_LOG.times"
}

step ()
{
    local name=$1 start status=0
    shift
    echo "== $name"
    start=$(date +%s)
    _steps_cpu > "$QUENRITH_STEPS_LOG.start"
    # In a subshell with errexit on, so that a failing command inside a step function fails the
    # step (in an `||` list bash would ignore it).
    local errexit=0
    [[ $- == *e* ]] && errexit=1
    set +e
    ( set -e; "$@" )
    status=$?
    [ $errexit -eq 0 ] || set -e
    local wall=$(( $(date +%s) - start ))
    local used
    _steps_cpu > "$QUENRITH_STEPS_LOG.end"
    used=$(awk -v a="$(cat "$QUENRITH_STEPS_LOG.start")" -v b="$(cat "$QUENRITH_STEPS_LOG.end")" 'BEGIN { printf "%.0f", b - a }')
    local load
    load=$(cut -d' ' -f1-3 /proc/loadavg)
    printf -- '-- %s: %d s wall, %d s CPU (load %s)%s\n' "$name" "$wall" "$used" "$load" \
        "$([ $status -eq 0 ] || echo ", FAILED with status $status")"
    printf '%s\t%d\t%d\t%s\n' "$name" "$wall" "$used" "$load" >> "$QUENRITH_STEPS_LOG"
    return $status
}

steps_summary ()
{
    echo "== Step times (wall s, CPU s, load average 1/5/15 min at the step's end)"
    awk -F'\t' '{ printf "%6d %6d  %-16s %s\n", $2, $3, $4, $1; wall += $2; cpu += $3 }
                END { printf "%6d %6d  %-16s %s\n", wall, cpu, "", "in all" }' "$QUENRITH_STEPS_LOG"
}
