#!/usr/bin/env bash
# The VST3 and LV2 editors in a host window under a virtual display, while the host renders audio
# on another thread: opens the editor, picks tabs, a sub-tab and the dark theme with the mouse and
# keyboard, then closes and reopens the editor twice; each time it must look as it was left
# (compared from screenshots, the moving meters aside).
set -u
check="$1"; artefacts=$(cd "$2" && pwd); data=$(cd "$3" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/session.sh" << 'EOF'
set -u
work="$1"; format="$2"; label="$2"; source "$3"; shift 3
start_host "$@"
shot() { xdotool mousemove 0 0; sleep 0.3; import -window root "$work/$1.png"; }
click() { xdotool mousemove $((ex + $1)) $((ey + $2)) click 1; sleep 0.4; }
# Pixels that differ between two screenshots in a region of the editor (x y w h).
differ() {
    convert "$work/$1.png" -crop "$5x$6+$((ex + $3))+$((ey + $4))" +repage "$work/a.png"
    convert "$work/$2.png" -crop "$5x$6+$((ex + $3))+$((ey + $4))" +repage "$work/b.png"
    compare -metric AE -fuzz 8% "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1
}
open_editor() {
    send open
    set -- $(answer open)
    [ "$1" = editor ] || fail "open answered: $*"
    ex=$2; ey=$3
    [ "$4 $5" = "907 568" ] || fail "the editor is $4 x $5"
    [ "$7" -gt 0 ] || fail "no audio rendered"
    sleep 1
}

open_editor
shot fresh
click 151 68      # oscillator 3
click 181 125     # its UNISON sub-tab
click 691 68      # filter envelope
click 874 68      # LFO 2
click 193 306     # modulation page
click 635 334     # modulation envelope 3
click 866 39      # menu: Settings (keyboard), the theme box, Dark
xdotool key Down Down Down Return; sleep 0.5
click 120 247
xdotool key Down Return; sleep 0.6
click 887 77      # close the settings
# A busy machine may take a while to paint: look again until the clicks show (for up to 30 s, a
# guard against a hang rather than a limit).
for try in $(seq 1 60); do
    shot left
    changed=$(differ fresh left 0 57 907 239)
    grey=$(convert "$work/left.png" -crop "20x20+$((ex + 300))+$((ey + 4))" -colorspace Gray -format '%[fx:int(255*mean)]' info:)
    [ "$changed" -gt 20000 ] && [ "$grey" -lt 80 ] && break
    sleep 0.5
done
[ "$changed" -gt 20000 ] || fail "the clicks changed nothing"
[ "$grey" -lt 80 ] || fail "the theme did not turn dark"

for round in 1 2; do
    send close
    [ "$(answer close)" = closed ] || fail "close"
    sleep 0.5
    open_editor
    for try in $(seq 1 60); do
        shot "again$round"
        upper=$(differ left "again$round" 0 0 907 296)
        lower=$(differ left "again$round" 0 296 779 272)
        [ "$upper" -lt 50 ] && [ "$lower" -lt 50 ] && break
        sleep 0.5
    done
    echo "$format reopen $round: $upper + $lower pixels differ"
    [ "$upper" -lt 50 ] && [ "$lower" -lt 50 ] || fail "reopen $round does not show the tabs and theme it was left with"
done
send quit
answer quit > /dev/null
pid=$HOST_PID
wait "$pid"; rc=$?
[ "$rc" -eq 0 ] || fail "the host ended with status $rc"
EOF

export QUENRITH_APP_DIR="$work/app" QUENRITH_NO_DATA_SEARCH=1 HOME="$work"
mkdir -p "$work/app"
printf 'DATA_DIR=%s' "$data" > "$work/app/data.zv"
printf 'THEME=WHITE' > "$work/app/config.zv"
session_lib="$(cd "$(dirname "$0")" && pwd)/editor_host_session.sh"
xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/session.sh" "$work" vst3 "$session_lib" "$check" vst3 "$artefacts/VST3/Quenrith.vst3" || exit 1

printf 'THEME=WHITE' > "$work/app/config.zv"
LV2_PATH="$artefacts/LV2" xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/session.sh" "$work" lv2 "$session_lib" \
    "$check" lv2 "https://fernwickaudio.example/plugins/quenrith" || exit 1
echo "plugin editors: reopened twice with their tabs, sub-tabs and theme while audio ran"
