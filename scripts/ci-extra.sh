#!/usr/bin/env bash
# CI beyond the normal suite: the Debian package built and checked, the whole test suite under
# AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/), the threaded tests under
# ThreadSanitizer (build-tsan/), and a short run of every fuzz target (build-fuzz/,
# scripts/fuzz.sh). Each sanitizer step uses its own build tree.
#   FUZZ_SECONDS  seconds per fuzz target (default 25)
set -euo pipefail
cd "$(dirname "$0")/.."

configure ()
{
    local dir=$1 sanitize=$2
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENRITH_PLUGIN_FORMATS=OFF \
          -DQUENRITH_BUILD_TOOLS=ON -DQUENRITH_SANITIZE="$sanitize" >/dev/null
    ninja -C "$dir" quenrith_tests
}

# The Debian package from the normal build (scripts/test.sh built it): its file list and its
# dependencies as a package manager reads them.
echo "== Debian package"
(cd build && cpack -G DEB >/dev/null)
tests/tools/deb_package_test.sh build/quenrith_*_amd64.deb

# The shell checks need the plug-in formats or a display; the sanitizer runs cover the gtest suite.
# Like ctest, the test programs start without the search for a factory data directory.
export QUENRITH_NO_DATA_SEARCH=1
export QUENRITH_APP_DIR_ROOT=$(mktemp -d)
trap 'rm -rf "$QUENRITH_APP_DIR_ROOT"' EXIT

# The sanitizers bring their own malloc, so the counter's own self-test (which expects JUCE's
# malloc-based containers to be counted) cannot pass there; the allocation tests still count
# operator new.
echo "== AddressSanitizer + UndefinedBehaviorSanitizer: whole test suite"
configure build-asan address,undefined
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    QUENRITH_APP_DIR="$QUENRITH_APP_DIR_ROOT/asan" build-asan/tests/quenrith_tests --gtest_brief=1 \
    --gtest_filter='-AllocationCounter.CountsOnlyInsideItsScopeOnThisThread' 2>&1 \
    | grep -v -e "^THREAD ALIVE" -e "^THREAD DEAD" -e "ms - Preset Loaded$"
test "${PIPESTATUS[0]}" -eq 0

echo "== ThreadSanitizer: the tests that run threads"
configure build-tsan thread
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
    QUENRITH_APP_DIR="$QUENRITH_APP_DIR_ROOT/tsan" build-tsan/tests/quenrith_tests --gtest_brief=1 \
    --gtest_filter='HostTest.PresetLoadsBesideRendering:HostTest.VoiceLayoutRebuildsBesideRendering:HostTest.StateSavesDuringRenderingLoadBackCompletely:PolyMode.DrainsSoundingVoicesWhileAudioRuns:ArpMidiPlayer.ClipReplacedWhileBlocksRun:StereoDelay.PostedSettingsArriveWhole:DataListTest.RebuildWhileAnotherThreadSearches:LockWaitCounter.*' 2>&1 \
    | grep -v -e "^THREAD ALIVE" -e "^THREAD DEAD" -e "ms - Preset Loaded$"
test "${PIPESTATUS[0]}" -eq 0

echo "== Fuzz targets: build"
scripts/fuzz.sh

# CI has 90 minutes on a 2-core machine; when the builds ran long (a cold compiler cache), the
# fuzz runs shrink so that the whole run still ends in time.
fuzz_seconds=${FUZZ_SECONDS:-25}
if [ -n "${QUENRITH_CI_START:-}" ] && [ $(( $(date +%s) - QUENRITH_CI_START )) -gt 4500 ]; then
    fuzz_seconds=5
fi
echo "== Fuzz targets, ${fuzz_seconds}s each"
scripts/fuzz.sh all "$fuzz_seconds"
