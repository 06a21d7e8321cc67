#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer) into
# build-fuzz/, writes their seed corpora with the project's own writers, and runs fuzzers.
#   scripts/fuzz.sh                 build only
#   scripts/fuzz.sh TARGET SECONDS  run one target (preset_state, zvw, soundfont, sf2import, zpa, qec, qenmod,
#                                   midi_clip, listing, presetdb) for SECONDS
#   scripts/fuzz.sh all SECONDS     run every target for SECONDS each
# A crash leaves its input in build-fuzz/findings/ and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
# The targets' processors start without a data directory, as the tests' do.
export QUENRITH_NO_DATA_SEARCH=1

TARGETS=(preset_state zvw soundfont sf2import zpa qec qenmod midi_clip listing presetdb)
BUILD=build-fuzz
CXX_FUZZ=$(command -v clang++-14 || command -v clang++)
CC_FUZZ=$(command -v clang-14 || command -v clang)

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER="$CXX_FUZZ" -DCMAKE_C_COMPILER="$CC_FUZZ" \
    -DCMAKE_CXX_FLAGS="-gline-tables-only" \
    -DQUENRITH_PLUGIN_FORMATS=OFF -DQUENRITH_BUILD_TESTS=OFF -DQUENRITH_BUILD_TOOLS=OFF \
    -DQUENRITH_BUILD_FUZZERS=ON -DQUENRITH_SANITIZE=fuzzer-no-link,address,undefined >/dev/null
ninja -C "$BUILD" quenrith_fuzzers

# Fresh seeds each time: they follow the writers as they change.
rm -rf "$BUILD/seeds"
"$BUILD/fuzz/quenrith-fuzz-seeds" "$BUILD/seeds" 2>/dev/null

[ $# -eq 0 ] && exit 0
target=$1
seconds=${2:-30}
if [ "$target" = all ]; then
    selected=("${TARGETS[@]}")
else
    selected=("$target")
fi

# A small quarantine: the preset target frees large blocks every input.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1:quarantine_size_mb=64}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p "$BUILD/findings"
status=0
for t in "${selected[@]}"; do
    exe="$BUILD/fuzz/fuzz_$t"
    [ -x "$exe" ] || { echo "unknown fuzz target: $t" >&2; exit 2; }
    corpus="$BUILD/corpus/$t"
    mkdir -p "$corpus"
    echo "== fuzz_$t for ${seconds}s"
    # The processor's preset load prints three lines per input; only libFuzzer's own report matters.
    if ! "$exe" "$corpus" "$BUILD/seeds/$t" -max_total_time="$seconds" -rss_limit_mb=2560 -max_len=262144 \
            -timeout=25 -print_final_stats=1 -artifact_prefix="$BUILD/findings/$t-" 2> "$BUILD/fuzz-$t.log"; then
        echo "fuzz_$t FAILED; report in $BUILD/fuzz-$t.log:" >&2
        grep -v -e "THREAD ALIVE" -e "THREAD DEAD" -e "Preset Loaded" "$BUILD/fuzz-$t.log" | tail -60 >&2
        status=1
    else
        grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$BUILD/fuzz-$t.log" | tr '\n' ' '
        echo
    fi
done
exit $status
