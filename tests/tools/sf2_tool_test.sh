#!/usr/bin/env bash
# quenrith-sf2: lists presets and extracts one into a ".zi2"; a bad file, preset or argument gives
# one line on stderr, exit status 2, and leaves the output file as it was (no temporary files).
set -u
tool="$1"
bank=/usr/share/sounds/sf2/TimGM6mb.sf2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
[ -f "$bank" ] || fail "timgm6mb-soundfont is missing: run scripts/deps.sh"

list=$("$tool" list "$bank") || fail "list exited $?"
printf '%s\n' "$list" | grep -q '^  0:0  *Piano 1$' || fail "list lacks the piano: $(printf '%s\n' "$list" | head -3)"
[ "$(printf '%s\n' "$list" | grep -c .)" -ge 128 ] || fail "list is short"
# Below each preset, its zones and what they use: the strings layer four zones with envelopes,
# filters and LFOs.
printf '%s\n' "$list" | grep -A1 '^  0:48 ' | grep -q 'up to 4 sounding together; uses: .*volume envelope.*filter.*modulation LFO' \
    || fail "list does not describe the strings: $(printf '%s\n' "$list" | grep -A1 '^  0:48 ')"

out=$("$tool" extract "$bank" --preset 0:73 --out "$work/Flute.zi2") || fail "extract exited $?"
printf '%s' "$out" | grep -q 'Flute TB' || fail "extract printed no summary: $out"
[ "$(head -c 4 "$work/Flute.zi2")" = "ZI2-" ] || fail "no .zi2 written"

expect_error() {
    local err rc
    err=$("$tool" "$@" 2>&1 >/dev/null); rc=$?
    [ "$rc" -eq 2 ] || fail "'$*' exited $rc, expected 2"
    [ "$(printf '%s\n' "$err" | grep -c .)" -ge 1 ] || fail "'$*' printed no message"
}
printf 'old' > "$work/Keep.zi2"
printf 'not a soundfont at all' > "$work/bad.sf2"
expect_error extract "$work/bad.sf2" --preset 0:0 --out "$work/Keep.zi2"
expect_error extract "$work/missing.sf2" --preset 0:0 --out "$work/Keep.zi2"
expect_error extract "$bank" --preset 7:99 --out "$work/Keep.zi2"
expect_error extract "$bank" --preset 0-0 --out "$work/Keep.zi2"
expect_error extract "$bank" --preset 0:128 --out "$work/Keep.zi2"
expect_error extract "$bank" --preset 0:0 --out "$work/Keep.sf2"
expect_error extract "$bank" --preset 0:0
expect_error list "$work/bad.sf2"
expect_error list
expect_error convert "$bank"
[ "$(cat "$work/Keep.zi2")" = "old" ] || fail "a failed extract changed the output file"
[ "$(ls "$work" | wc -l)" -eq 3 ] || fail "files left behind: $(ls "$work")"
echo "quenrith-sf2: all checks passed"
