#!/usr/bin/env bash
# Loads the VST3 and LV2 builds in a minimal host and compares what it sees with the parameter
# table: the VST3 host sees the table's parameters in order with their defaults, then JUCE's
# bypass; the LV2 host sees the same ones (listed by identifier) plus the bypass port. Both sound
# on their first key without any data directory (the initial sound compiled into them). Then, in each
# format, a state saved after the host set every parameter and restored into a new instance shows
# the host the same values, and every parameter's text, read back, shows the same value again.
set -u
check="$1"; table="$2"; artefacts=$(cd "$3" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# An empty application folder of its own, and no search for factory data.
export QUENRITH_APP_DIR="$work/app" QUENRITH_NO_DATA_SEARCH=1
audible() { awk -F'\t' '$1 == "peak" { found = 1; exit !($2 > 0.01) } END { if (!found) exit 1 }' "$1"; }

"$table" | awk -F'\t' '{ print $2 "\t" $4 }' > "$work/expected"
count=$(wc -l < "$work/expected")
[ "$count" -eq 214 ] || fail "table does not have 214 rows"

"$check" vst3 "$artefacts/VST3/Quenrith.vst3" --roundtrip > "$work/vst3" || fail "VST3 did not load"
grep -q "^parameters	$((count + 1))\$" "$work/vst3" || fail "VST3: expected $count parameters plus bypass: $(grep parameters "$work/vst3")"
grep -q '^rendered	1$' "$work/vst3" || fail "VST3 did not render"
audible "$work/vst3" || fail "VST3: a fresh instance is silent: $(grep peak "$work/vst3")"
awk -F'\t' -v n="$count" '$1 ~ /^[0-9]+$/ && $1 < n { print $2 "\t" $4 }' "$work/vst3" > "$work/vst3.params"
diff "$work/expected" "$work/vst3.params" > "$work/vst3.diff" || fail "VST3 names/defaults differ: $(head -5 "$work/vst3.diff")"
awk -F'\t' -v n="$count" '$1 == n { print $2 }' "$work/vst3" | grep -qi bypass || fail "VST3 last parameter is not the bypass"

LV2_PATH="$artefacts/LV2" "$check" lv2 "https://fernwickaudio.example/plugins/quenrith" --roundtrip > "$work/lv2" || fail "LV2 did not load"
grep -q "^parameters	$((count + 1))\$" "$work/lv2" || fail "LV2: expected $count parameters plus bypass: $(grep parameters "$work/lv2")"
audible "$work/lv2" || fail "LV2: a fresh instance is silent: $(grep peak "$work/lv2")"
# LV2 carries real values with plain minimum/maximum, so compare names and real defaults.
awk -F'\t' '$1 ~ /^[0-9]+$/ && $2 != "Bypass" { printf "%s\t%.4f\n", $2, $3 }' "$work/lv2" | sort > "$work/lv2.params"
"$table" | awk -F'\t' '{ printf "%s\t%.4f\n", $2, $3 }' | sort > "$work/expected.sorted"
diff "$work/expected.sorted" "$work/lv2.params" > "$work/lv2.diff" || fail "LV2 names/defaults differ: $(head -5 "$work/lv2.diff")"
for format in vst3 lv2; do
    grep -q '^text_differences	0$' "$work/$format" ||
        fail "$format: texts that do not read back: $(grep '^text_' "$work/$format" | head -8)"
    grep -q '^state_differences	0$' "$work/$format" ||
        fail "$format: the host sees other values after a state round trip: $(grep '^state_' "$work/$format" | head -8)"
done
echo "plugin host: VST3 and LV2 show the $count parameters, sound on their first key, read their texts back and show the same values after a state round trip"
