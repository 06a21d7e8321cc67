#!/usr/bin/env bash
# CI beyond the normal suite: the Debian package built and checked, the whole test suite under
# AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/), the threaded tests under
# ThreadSanitizer (build-tsan/), the LV2 and VST3 builds of each sanitizer tree stressed in the
# plug-in check host, and a short run of every fuzz target (build-fuzz/, scripts/fuzz.sh). Each
# sanitizer step uses its own build tree, which builds only what its steps run; the plug-in check
# host is the normal build's (build/, from scripts/test.sh). Each step prints its time.
#   FUZZ_CHECK_SCALE  the fuzz runs' executions divided by this (default 1: those of fuzz/targets.txt)
#   STRESS_CYCLES  instances created, played, automated and freed per plug-in format (default 200)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh

# configure DIR SANITIZERS TARGETS...: a sanitizer tree, built only as far as TARGETS need.
# Warnings fail the normal build (scripts/test.sh under CI); here they are only printed, since
# GCC's flow warnings (array bounds, string operations) misfire on sanitizer-instrumented code.
configure ()
{
    local dir=$1 sanitize=$2
    shift 2
    # -O1 with line tables: a third less compiling than -O2 -g, and the reports still name file
    # and line.
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENRITH_PLUGIN_FORMATS=ON \
          "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
          -DQUENRITH_BUILD_TOOLS=ON -DQUENRITH_SANITIZE="$sanitize" -DQUENRITH_WERROR=OFF >/dev/null
    # Building the LV2 bundle runs the framework's manifest helper under the sanitizer; what it
    # leaves allocated at its exit is the framework's, not the plug-in's.
    ASAN_OPTIONS=detect_leaks=0 ninja -C "$dir" "$@"
}

# The sanitized plug-ins in the uninstrumented check host, with the sanitizer's runtime preloaded:
# instances created, played, automated (voice layout, LFO waves, routing), saved, restored and
# freed again and again; the host fails on a restored state that does not save as it was and on a
# wait over QUENRITH_STRESS_MAX_WAIT_MS (this dedicated step's limit; the suite's own stress run only
# reports its waits), the sanitizer on anything else.
plugin_stress ()
{
    local dir=$1 runtime host=build/tools/quenrith-plugin-check cycles=${STRESS_CYCLES:-200}
    runtime=$(gcc -print-file-name="$2")
    local artefacts=$PWD/$dir/Quenrith_artefacts/RelWithDebInfo
    LD_PRELOAD="$runtime" QUENRITH_APP_DIR="$QUENRITH_APP_DIR_ROOT/stress" \
        "$host" vst3 "$artefacts/VST3/Quenrith.vst3" --stress "$cycles" 2>&1 | grep -v -e "^THREAD ALIVE" -e "^THREAD DEAD" -e "ms - Preset Loaded$"
    test "${PIPESTATUS[0]}" -eq 0
    LD_PRELOAD="$runtime" QUENRITH_APP_DIR="$QUENRITH_APP_DIR_ROOT/stress" LV2_PATH="$artefacts/LV2" \
        "$host" lv2 https://fernwickaudio.example/plugins/quenrith --stress "$cycles" 2>&1 | grep -v -e "^THREAD ALIVE" -e "^THREAD DEAD" -e "ms - Preset Loaded$"
    test "${PIPESTATUS[0]}" -eq 0
}

# The Debian package from the normal build (scripts/test.sh built it): its file list and its
# dependencies as a package manager reads them.
debian_package ()
{
    (cd build && cpack -G DEB >/dev/null)
    tests/tools/deb_package_test.sh build/quenrith_*_amd64.deb
}
step "Debian package" debian_package

# The shell checks need the plug-in formats or a display; the sanitizer runs cover the gtest suite.
# Like ctest, the test programs start without the search for a factory data directory.
export QUENRITH_NO_DATA_SEARCH=1
export QUENRITH_APP_DIR_ROOT=$(mktemp -d)
trap 'rm -rf "$QUENRITH_APP_DIR_ROOT"' EXIT

quiet () { grep -v -e "^THREAD ALIVE" -e "^THREAD DEAD" -e "ms - Preset Loaded$"; }

# The sanitizers bring their own malloc, so the counter's own self-test (which expects JUCE's
# malloc-based containers to be counted) cannot pass there; the allocation tests still count
# operator new.
asan_suite ()
{
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        QUENRITH_APP_DIR="$QUENRITH_APP_DIR_ROOT/asan" build-asan/tests/quenrith_tests --gtest_brief=1 \
        --gtest_filter='-AllocationCounter.CountsOnlyInsideItsScopeOnThisThread' 2>&1 | quiet
    test "${PIPESTATUS[0]}" -eq 0
}
asan_stress ()
{
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" QUENRITH_STRESS_MAX_WAIT_MS=50 plugin_stress build-asan libasan.so
}
step "AddressSanitizer + UndefinedBehaviorSanitizer: build" \
    configure build-asan address,undefined quenrith_tests Quenrith_LV2 Quenrith_VST3
step "AddressSanitizer + UndefinedBehaviorSanitizer: whole test suite" asan_suite
step "AddressSanitizer + UndefinedBehaviorSanitizer: the plug-in formats in a host" asan_stress

# The ThreadSanitizer tree builds only the test sources that hold the threaded tests
# (quenrith_threaded_tests, tests/CMakeLists.txt); this filter picks the tests among them.
THREADED='HostTest.PresetLoadsBesideRendering:HostTest.VoiceLayoutRebuildsBesideRendering'
THREADED+=':HostTest.StateSavesDuringRenderingLoadBackCompletely:HostTest.ParameterChangesOnHostThreadsNeitherWaitNorAllocate'
THREADED+=':HostTest.DeferredChangesEndAtTheLastValueSent:HostTest.StateSavesAndRestoresNeverWaitForVoicesOrLoads'
THREADED+=':HostTest.HeldNotesAcrossAVoiceCountChangeFallSilentAfterRelease:HostTest.CreatePlayAutomateAndFreeInstancesHundredsOfTimes'
THREADED+=':HostTest.ChangingAnLfoWaveNeverSilencesTheLfo:BusyHostFactoryTest.*:PolyMode.SwapsEveryVoiceAtOnceWithOrWithoutAudio'
THREADED+=':AppFolderFilesTest.*:ArpMidiPlayer.ClipReplacedWhileBlocksRun:StereoDelay.PostedSettingsArriveWhole'
THREADED+=':DataListTest.RebuildWhileAnotherThreadSearches:LockWaitCounter.*'
tsan_tests ()
{
    QUENRITH_APP_DIR="$QUENRITH_APP_DIR_ROOT/tsan" build-tsan/tests/quenrith_threaded_tests --gtest_brief=1 \
        --gtest_filter="$THREADED" 2>&1 | quiet
    test "${PIPESTATUS[0]}" -eq 0
}
# The check host is not instrumented: its own framework's threads end by polling with sleeps,
# which ThreadSanitizer cannot see as synchronisation, so only the plug-in's accesses count.
# The first race ThreadSanitizer finds in a process (here the framework's VST3 controller race
# that tests/tsan.supp accepts) has it read the plug-in's debug information on the finding
# thread, 300-460 ms; when that thread is the host's, inside a state call, the stress would
# count it as a wait. So this run, for races and lifetimes, allows 1 s; the plug-in's own waits
# stay under 50 ms here too (state calls under 4 ms with reporting off, blocks and frees under
# 12 ms in every run), and the AddressSanitizer run above holds the 50 ms limit.
tsan_stress ()
{
    TSAN_OPTIONS="$TSAN_OPTIONS ignore_noninstrumented_modules=1" QUENRITH_STRESS_MAX_WAIT_MS=1000 \
        plugin_stress build-tsan libtsan.so
}
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"
step "ThreadSanitizer: build" configure build-tsan thread quenrith_threaded_tests Quenrith_LV2 Quenrith_VST3
step "ThreadSanitizer: the tests that run threads" tsan_tests
step "ThreadSanitizer: the plug-in formats in a host" tsan_stress
unset TSAN_OPTIONS

step "Fuzz targets: build" scripts/fuzz.sh

# Each target for its fixed count of executions from a fixed seed (fuzz/targets.txt), so that a
# commit's verdict does not depend on the machine's load. CI has 90 minutes on a 2-core machine;
# when the builds ran long (a cold compiler cache), the runs shrink to a fifth so that the whole
# run still ends in time.
fuzz_scale=${FUZZ_CHECK_SCALE:-1}
if [ -n "${QUENRITH_CI_START:-}" ] && [ $(( $(date +%s) - QUENRITH_CI_START )) -gt 4500 ]; then
    fuzz_scale=5
fi
step "Fuzz targets, fixed executions (1/${fuzz_scale} of each target's)" scripts/fuzz.sh check "$fuzz_scale"
