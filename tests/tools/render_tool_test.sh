#!/usr/bin/env bash
# The offline renderer: a held note gives a stereo float WAV and one JSON line; bad input gives
# one line on stderr and exit status 2. Arguments: the renderer, the factory data directory.
set -u
render="$1"; factory_data="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# An application folder of its own, without a data directory.
export QUENRITH_APP_DIR="$work/app"
fail() { echo "FAIL: $*"; exit 1; }

out=$("$render" --notes 60 --hold 1 --out "$work/x.wav") || fail "render exited $?"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "expected one JSON line, got: $out"
for key in seconds cpu_seconds realtime_factor peak rms non_finite; do
    printf '%s' "$out" | grep -q "\"$key\"" || fail "JSON lacks $key: $out"
done
[ -s "$work/x.wav" ] || fail "no WAV written"
head -c 4 "$work/x.wav" | grep -q RIFF || fail "not a RIFF file"
# 2 s (1 s hold + 1 s release room) of 2 x 32-bit float at 44.1 kHz, plus the header.
size=$(stat -c %s "$work/x.wav")
[ "$size" -ge 705600 ] || fail "WAV too short: $size bytes"

expect_usage_error() {
    local err rc
    err=$("$render" "$@" 2>&1 >/dev/null); rc=$?
    [ "$rc" -eq 2 ] || fail "'$*' exited $rc, expected 2"
    [ "$(printf '%s\n' "$err" | grep -c .)" -ge 1 ] || fail "'$*' printed no message"
}
expect_usage_error --midi "$work/missing.mid"
printf 'not midi' > "$work/bad.mid"
expect_usage_error --midi "$work/bad.mid"
expect_usage_error --notes 60 --sr fast
expect_usage_error --notes 200
expect_usage_error --notes 60 --set NOPE=1
expect_usage_error --notes 60 --set FILCUT=99999
expect_usage_error --notes 60 --state "$work/missing.bin"
expect_usage_error --bogus
expect_usage_error

# State written after one render loads into the next.
"$render" --notes 60 --hold 0.1 --set FILCUT=500 --tempo 120 --state-out "$work/s.bin" >/dev/null || fail "state-out"
[ -s "$work/s.bin" ] || fail "no state written"
"$render" --notes 60 --hold 0.1 --state "$work/s.bin" >/dev/null || fail "state load"
# A state is a scrambled preset block, so it serves as a preset file. A fresh processor plays the
# initial sound compiled into the program, the generator's own "init.zv2" (no data directory
# here); a preset replaces the sound, and --set options apply after it.
peak_of() { printf '%s' "$1" | sed -n 's/.*"peak": \[\([^,]*\),.*/\1/p'; }
levels_of() { printf '%s' "$1" | sed -n 's/.*\("peak".*\), "non_finite.*/\1/p'; }
builtin=$("$render" --notes 60 --hold 0.2 --quiet) || fail "default render"
factory=$("$render" --notes 60 --hold 0.2 --preset "$factory_data/presets/init.zv2" --quiet) || fail "factory init render"
[ "$(peak_of "$builtin")" != "0.0" ] && [ -n "$(peak_of "$builtin")" ] || fail "a fresh processor is silent: $builtin"
[ "$(levels_of "$builtin")" = "$(levels_of "$factory")" ] || fail "built-in sound differs from the factory init.zv2: $builtin / $factory"
"$render" --notes 60 --hold 0.1 --set OSCACTIVE0=0 --set OSCACTIVE1=0 --state-out "$work/silent.zv2" >/dev/null || fail "preset write"
silent=$("$render" --notes 60 --hold 0.2 --preset "$work/silent.zv2" --quiet) || fail "--preset render"
loud=$("$render" --notes 60 --hold 0.2 --preset "$work/silent.zv2" --set OSCACTIVE0=1 --quiet) || fail "--preset --set"
[ "$(peak_of "$silent")" = "0.0" ] || fail "preset not applied: $silent"
[ "$(peak_of "$loud")" != "0.0" ] && [ -n "$(peak_of "$loud")" ] || fail "--set did not follow the preset: $loud"

# The preset loader reports on stderr; --quiet silences it, but never our own error lines.
err=$("$render" --notes 60 --hold 0.1 --preset "$work/silent.zv2" 2>&1 >/dev/null)
printf '%s\n' "$err" | grep -q "Preset Loaded" || fail "loader lines missing without --quiet: $err"
err=$("$render" --notes 60 --hold 0.1 --preset "$work/silent.zv2" --quiet 2>&1 >/dev/null)
[ -z "$err" ] || fail "--quiet left stderr output: $err"
expect_usage_error --notes 60 --preset "$work/missing.zv2" --quiet
expect_usage_error --notes 60 --preset "$work/bad.mid"
err=$("$render" --notes 60 --preset "$work/missing.zv2" --quiet 2>&1 >/dev/null)
[ "$(printf '%s\n' "$err" | grep -c .)" -eq 1 ] || fail "expected one error line with --quiet, got: $err"

echo "render tool: all checks passed"
