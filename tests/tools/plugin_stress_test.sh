#!/usr/bin/env bash
# The VST3 and LV2 builds in the plug-in check host: instances created, played, automated (voice
# layout, LFO waves, routing, from the audio thread), saved, restored and freed, CYCLES times each;
# fails on a crash, a thread left running after a free, or a state restored in quiet that does not
# save as it was. The longest waits are printed as
# figures: a busy machine lengthens them, so CI's dedicated stress steps (scripts/ci-extra.sh),
# not this test, hold them to a limit.
set -u
unset QUENRITH_STRESS_MAX_WAIT_MS
check="$1"; artefacts=$(cd "$2" && pwd); cycles=${3:-200}
quiet() { grep -v -e "^THREAD ALIVE" -e "^THREAD DEAD" -e "ms - Preset Loaded$"; }
"$check" vst3 "$artefacts/VST3/Quenrith.vst3" --stress "$cycles" 2>&1 | quiet
[ "${PIPESTATUS[0]}" -eq 0 ] || { echo "FAIL: VST3 stress"; exit 1; }
LV2_PATH="$artefacts/LV2" "$check" lv2 "https://fernwickaudio.example/plugins/quenrith" --stress "$cycles" 2>&1 | quiet
[ "${PIPESTATUS[0]}" -eq 0 ] || { echo "FAIL: LV2 stress"; exit 1; }
