#!/usr/bin/env bash
# The plug-in inside a real DAW: Debian's Ardour driven headless (ardour7-lua) with its dummy
# audio backend. For the LV2 and the VST3 build in turn: a session with a MIDI track holding the
# plug-in, a few parameters set from the host (a fractional filter type and modulation
# destination among them), two notes played and measured on the track's meters, saved, reopened,
# played and measured again, saved again. Checks: the meters show sound; the first note after the
# host's changes sounds as the second; the notes sound the same after reopening; the plug-in's
# state survives; the host shows the plug-in's value for every parameter (LV2: for the ones Ardour
# keeps a value of, see below).
#   ardour_session_test.sh PARAM_TABLE_TOOL ARTEFACTS_DIR FACTORY_DATA_DIR
set -u
table=$1
artefacts=$(cd "$2" && pwd)
data=$(cd "$3" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*"; exit 1; }
command -v ardour7-lua >/dev/null || fail "Ardour is not installed (Debian package ardour)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Ardour's own settings, caches and the plug-in's application folder stay inside the test. The
# plug-in has a data directory, as a user's does, so its initial preset applies at start.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/share"
export QUENRITH_APP_DIR="$work/app"
mkdir -p "$HOME" "$QUENRITH_APP_DIR"
printf 'DATA_DIR=%s' "$data" > "$QUENRITH_APP_DIR/data.zv"
export LV2_PATH="$artefacts/LV2" VST3_PATH="$artefacts/VST3"
# Ardour loads VST3 plug-ins its scanner has indexed.
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q -f "$artefacts/VST3/Quenrith.vst3" \
    > "$work/scan.log" 2>&1 || fail "Ardour's VST3 scanner: $(tail -3 "$work/scan.log")"

ardour() { ardour7-lua "$here/session.lua" "$@" > "$work/ardour.log" 2>&1 || fail "ardour7-lua $1 $2: $(grep -v -e '^THREAD' -e 'Preset Loaded' "$work/ardour.log" | tail -5)"; }

# index, LV2 property, real value, VST3 position. Oscillator 1 on; master gain 0.5 (-6 dB), pan
# hard left; filter type 3.7 (VST3: the plug-in writes 3 back and tells the host; LV2: 3, since
# Ardour takes no value an LV2 plug-in announces); the amp envelope moves the pan right through
# slot 2, whose destination 161.7 routes to 161 ("PAN") live and after reopening.
settings() {
    local filter=$1
    printf '%s\n' \
        "4 OSCACTIVE0 1 1" \
        "68 Main_20Amp 0.5 0.25059365" \
        "69 Main_20Pan -1 0" \
        "95 Filter_20Type $filter $(awk -v f="$filter" 'BEGIN { print f / 10 }')" \
        "148 Mod_20Range_202 0.5 0.75" \
        "149 ModSource2 8 0.61538462" \
        "150 ModDest2 161.7 0.40425"
}

near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'; }

# The init sound's two oscillators make a note's peak differ by up to 0.3 dB from one voice to
# the next; a ramp from old settings or a lost or misread setting moves it by 1 dB or more.
check_levels() {
    local format=$1
    for run in create reopen; do
        read -r _ _ l1 r1 < <(grep '^level first' "$work/$format.$run")
        read -r _ _ l2 r2 < <(grep '^level second' "$work/$format.$run")
        near "$l1" -100 60 && fail "$format $run: the meters show no sound (left $l1 dB)"
        near "$r1" -200 100 && fail "$format $run: the modulated pan leaves the right channel silent ($r1 dB)"
        near "$l1" "$l2" 0.5 && near "$r1" "$r2" 0.5 ||
            fail "$format $run: the first note after the changes sounds other than the second: L $l1/$l2, R $r1/$r2 dB"
    done
    paste <(grep '^level' "$work/$format.create") <(grep '^level' "$work/$format.reopen") |
        while read -r _ note l1 r1 _ _ l2 r2; do
            near "$l1" "$l2" 0.5 && near "$r1" "$r2" 0.5 ||
                fail "$format: the $note note sounds other after reopening: L $l1 -> $l2, R $r1 -> $r2 dB"
        done || exit 1
}

# What the plug-in holds: its state as the session saved it last.
plugin_values() {
    local format=$1 session=$2 out=$3
    if [ "$format" = vst3 ]; then
        awk '/type="vst3"/ { p = 1 } p && /<chunk>/ { c = 1 } c { print } c && /<\/chunk>/ { exit }' "$session/daw.ardour" |
            sed -e 's/.*<chunk>//' -e 's/<\/chunk>.*//' | tr -d ' \n' | base64 -d > "$work/state" 2>/dev/null
    else
        local state
        state=$(ls -d "$session"/plugins/*/state* | sort -t e -k 2 -n | tail -1)
        sed -n 's/.*:StateString> "\([^"]*\)".*/\1/p' "$state/state.ttl" > "$work/state"
    fi
    "$table" --state "$work/state" > "$out" 2> "$work/table.log" || fail "$format: no plug-in state in the session"
    [ "$(wc -l < "$out")" -eq 214 ] || fail "$format: the state holds no 214 values"
}

# Every parameter: the host's position (VST3) equals the plug-in's.
check_vst3_host() {
    local run=$1 differing
    differing=$(awk -F'\t' 'NR == FNR { v[$1] = $4; n[$1] = $2; next }
                            { split($0, f, " "); d = f[3] - v[f[2]]; if (d < 0) d = -d;
                              if (d > 1e-5) print n[f[2]] " host " f[3] " plug-in " v[f[2]] }' \
                "$work/vst3.$run.plugin" <(grep '^host' "$work/vst3.$run"))
    [ -z "$differing" ] || fail "vst3 $run: the host shows other values than the plug-in holds: $(echo "$differing" | head -5)"
}

for format in vst3 lv2; do
    session="$work/$format-session"
    [ "$format" = vst3 ] && settings 3.7 > "$work/settings" || settings 3 > "$work/settings"
    for run in create reopen; do
        ardour "$run" "$format" "$session" "$work/settings" "$work/$format.$run"
        plugin_values "$format" "$session" "$work/$format.$run.plugin"
    done
    check_levels "$format"

    # The state survives the DAW's save and reopen to the bit; the filter type is the whole
    # number the plug-in wrote back, the fractional destination as the host set it.
    cmp -s <(cut -f1,4 "$work/$format.create.plugin") <(cut -f1,4 "$work/$format.reopen.plugin") ||
        fail "$format: the plug-in holds other values after reopening: $(diff <(cut -f2,4 "$work/$format.create.plugin") <(cut -f2,4 "$work/$format.reopen.plugin") | head -4)"
    awk -F'\t' '$1 == 95 && ($3 < 2.9999 || $3 > 3.0001) { exit 1 }' "$work/$format.reopen.plugin" || fail "$format: filter type is not 3"
    awk -F'\t' '$1 == 150 && ($3 < 161.69 || $3 > 161.71) { exit 1 }' "$work/$format.reopen.plugin" || fail "$format: destination is not 161.7"

    if [ "$format" = vst3 ]; then
        check_vst3_host create
        check_vst3_host reopen
    else
        # Ardour 7.3 keeps an LV2 property's value only while the host itself set it in that
        # run: it neither saves property values with the session nor copies into its controls the
        # values the plug-in announces (the plug-in announces all of them after every load and at
        # start). So the properties the host set are compared, in the run that set them.
        while read -r _ property _ _; do
            host=$(awk -v p="$property" '$1 == "host" && $2 == p { print $3 }' "$work/lv2.create")
            plugin=$(awk -F'\t' -v p="$property" '$5 == p { print $3 }' "$work/lv2.create.plugin")
            [ -n "$host" ] && near "$host" "$plugin" 0.0001 || fail "lv2: $property: host $host, plug-in $plugin"
        done < "$work/settings"
    fi
    echo "$format: sound, settings and values survive save and reopen in Ardour"
done
echo "DAW: Ardour plays, saves and reopens the LV2 and the VST3 plug-in with the host's values equal to the plug-in's"
