#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer) into
# build-fuzz/ and runs them. The targets and their input limits are listed in fuzz/targets.txt.
#   scripts/fuzz.sh                  build every target (and write the seed corpora)
#   scripts/fuzz.sh TARGET SECONDS   build and run one target for SECONDS
#   scripts/fuzz.sh all SECONDS      run every target for SECONDS each, one after another
#   scripts/fuzz.sh check [SCALE]    CI's runs: every target for the executions fuzz/targets.txt
#                                    gives it (divided by SCALE), from a fixed seed (FUZZ_SEED,
#                                    default 1) and the committed corpus and seeds alone, so that
#                                    the same commit always gets the same verdict
#   scripts/fuzz.sh merge TARGET     minimise fuzz/corpus/TARGET with what runs found (-merge=1)
# With FUZZ_MIN_RUNS=N a run that made fewer than N executions in its time goes on until it has
# made N (a campaign: FUZZ_MIN_RUNS=1000000 nice -n 19 scripts/fuzz.sh all 600).
# A run starts from the committed corpus fuzz/corpus/TARGET and the seeds; what it finds that is
# new goes to build-fuzz/corpus/TARGET (a campaign's next run starts from it too; a check's goes
# to a scratch folder, so that nothing of an earlier run changes its verdict). A crash leaves its input in build-fuzz/findings/ and
# makes the script fail: copy it to fuzz/regressions/TARGET/ once it is mended, and the test
# suite replays it on every run.
set -euo pipefail
cd "$(dirname "$0")/.."
# The targets' processors start without a data directory, as the tests' do.
export QUENRITH_NO_DATA_SEARCH=1

BUILD=build-fuzz
mapfile -t TARGETS < <(awk '/^[a-z]/ { print $1 }' fuzz/targets.txt)
max_len() { awk -v t="$1" '$1 == t { print $2 }' fuzz/targets.txt; }
check_runs() { awk -v t="$1" '$1 == t { print $4 }' fuzz/targets.txt; }
known() { [ -n "$(max_len "$1")" ]; }

CXX_FUZZ=$(command -v clang++-14 || command -v clang++)
CC_FUZZ=$(command -v clang-14 || command -v clang)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER="$CXX_FUZZ" -DCMAKE_C_COMPILER="$CC_FUZZ" \
    -DCMAKE_CXX_FLAGS="-gline-tables-only" \
    -DQUENRITH_PLUGIN_FORMATS=OFF -DQUENRITH_BUILD_TESTS=OFF -DQUENRITH_BUILD_TOOLS=OFF \
    -DQUENRITH_BUILD_FUZZERS=ON -DQUENRITH_SANITIZE=fuzzer-no-link,address,undefined >/dev/null

# Fresh seeds each time: they follow the writers as they change.
write_seeds() {
    rm -rf "$BUILD/seeds"
    for program in quenrith-fuzz-seeds quenrith-fuzz-synth-seeds; do
        [ -x "$BUILD/fuzz/$program" ] && "$BUILD/fuzz/$program" "$BUILD/seeds" 2>/dev/null
    done
    return 0
}

# Builds the named targets (every one for "all") and the seed programs they need.
build() {
    if [ "$1" = all ]; then
        ninja -C "$BUILD" quenrith_fuzzers
    else
        local needs
        needs=$(awk -v t="$1" '$1 == t { print $3 }' fuzz/targets.txt)
        ninja -C "$BUILD" "fuzz_$1" quenrith-fuzz-seeds $([ "$needs" = synth ] && echo quenrith-fuzz-synth-seeds)
    fi
    write_seeds
}

if [ $# -eq 0 ]; then
    build all
    exit 0
fi

if [ "$1" = merge ]; then
    t=${2:?merge needs a target}
    known "$t" || { echo "unknown fuzz target: $t" >&2; exit 2; }
    build "$t"
    new=$(mktemp -d)
    trap 'rm -rf "$new"' EXIT
    mkdir -p "fuzz/corpus/$t" "$BUILD/corpus/$t"
    found=("fuzz/corpus/$t" "$BUILD/corpus/$t")
    [ -d "$BUILD/seeds/$t" ] && found+=("$BUILD/seeds/$t")
    "$BUILD/fuzz/fuzz_$t" -merge=1 -max_len="$(max_len "$t")" -rss_limit_mb=2560 "$new" "${found[@]}" \
        2> "$BUILD/merge-$t.log"
    rm -rf "fuzz/corpus/$t"
    mv "$new" "fuzz/corpus/$t"
    chmod 755 "fuzz/corpus/$t"
    echo "fuzz/corpus/$t: $(ls "fuzz/corpus/$t" | wc -l) files, $(du -sk "fuzz/corpus/$t" | cut -f1) KB"
    exit 0
fi

target=$1
seconds=${2:-30}
check=0
if [ "$target" = check ]; then
    check=1
    scale=${2:-1}
    target=all
fi
if [ "$target" = all ]; then
    selected=("${TARGETS[@]}")
else
    known "$target" || { echo "unknown fuzz target: $target" >&2; exit 2; }
    selected=("$target")
fi
build "$target"

# A small quarantine: the preset target frees large blocks every input.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1:quarantine_size_mb=64}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p "$BUILD/findings"
status=0
# libFuzzer's executions of a finished run, from its log.
executions() { awk '/stat::number_of_executed_units/ { print $2 }' "$1"; }

for t in "${selected[@]}"; do
    exe="$BUILD/fuzz/fuzz_$t"
    if [ $check = 1 ]; then
        rm -rf "$BUILD/check-corpus/$t"
        mkdir -p "$BUILD/check-corpus/$t"
        inputs=("$BUILD/check-corpus/$t")
    else
        mkdir -p "$BUILD/corpus/$t"
        inputs=("$BUILD/corpus/$t")
    fi
    [ -d "fuzz/corpus/$t" ] && inputs+=("fuzz/corpus/$t")
    [ -d "$BUILD/seeds/$t" ] && inputs+=("$BUILD/seeds/$t")
    options=(-rss_limit_mb=2560 -max_len="$(max_len "$t")" -timeout=25 -print_final_stats=1
             -artifact_prefix="$BUILD/findings/$t-")
    log="$BUILD/fuzz-$t.log"
    started=$(date +%s)
    # The processor's preset load prints three lines per input; only libFuzzer's own report matters.
    ok=1
    if [ $check = 1 ]; then
        # A count of executions and no clock: how busy the machine is changes only the time taken.
        # No rereading of the output folder either (it would take what another process wrote).
        runs=$(( $(check_runs "$t") / scale ))
        echo "== fuzz_$t: $runs executions from seed ${FUZZ_SEED:-1} (-max_len=$(max_len "$t"))"
        "$exe" "${inputs[@]}" -runs="$runs" -seed="${FUZZ_SEED:-1}" -reload=0 "${options[@]}" 2> "$log" || ok=0
    else
        echo "== fuzz_$t for ${seconds}s (-max_len=$(max_len "$t"))"
        "$exe" "${inputs[@]}" -max_total_time="$seconds" "${options[@]}" 2> "$log" || ok=0
    fi
    runs=$(executions "$log")
    runs=${runs:-0}
    if [ $ok = 1 ] && [ $check = 0 ] && [ -n "${FUZZ_MIN_RUNS:-}" ] && [ "$runs" -lt "$FUZZ_MIN_RUNS" ]; then
        "$exe" "${inputs[@]}" -runs=$((FUZZ_MIN_RUNS - runs)) "${options[@]}" 2> "$log.more" || ok=0
        more=$(executions "$log.more")
        runs=$((runs + ${more:-0}))
        cat "$log.more" >> "$log"
    fi
    if [ $ok = 0 ]; then
        echo "fuzz_$t FAILED; report in $log:" >&2
        grep -v -e "THREAD ALIVE" -e "THREAD DEAD" -e "Preset Loaded" "$log" | tail -60 >&2
        status=1
    else
        elapsed=$(( $(date +%s) - started ))
        echo "executions: $runs, seconds: $elapsed, per second: $(( runs / (elapsed > 0 ? elapsed : 1) )),"\
             "peak RSS: $(awk '/stat::peak_rss_mb/ { m = $2 > m ? $2 : m } END { print m }' "$log") MB"
    fi
done
exit $status
