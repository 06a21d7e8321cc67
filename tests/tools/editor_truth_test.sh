#!/usr/bin/env bash
# The editor in a host window, with audio rendering and the mouse and keyboard under xdotool:
# - a modulation source chosen with the mouse is the one the host reads ("LFO1", not its
#   neighbour);
# - the arpeggiator switched on over the initial sound while a chord repeats is heard;
# - a corrupt preset double-clicked in the browser brings up the error message and leaves the
#   sound as it was;
# - a tag typed into the "Add Tags" prompt as it opens (the keys go to its field) is stored.
# QUENRITH_SHOTS_DIR, when set, receives the screenshots (for a person to look at).
set -u
check="$1"; artefacts=$(cd "$2" && pwd); data=$(cd "$3" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/session.sh" << 'EOF'
set -u
work="$1"; label=vst3; source "$2"; shift 2
start_host "$@"
shot() { import -window root "$work/$1.png"; [ -n "${QUENRITH_SHOTS_DIR:-}" ] && cp "$work/$1.png" "$QUENRITH_SHOTS_DIR/truth-$1.png"; }
click() { xdotool mousemove $((ex + $1)) $((ey + $2)) click 1; sleep 0.5; }
param() { local r; send "param $1"; r=$(answer param); echo "${r#param $1 }"; }
# The loudest of a few half-second measures (the chord rests a quarter of the time).
loudest() {
    local best=0 v
    for i in 1 2 3 4 5 6; do
        send level; set -- $(answer level); v=$2
        best=$(echo "$best $v" | awk '{ print ($2 > $1) ? $2 : $1 }')
        sleep 0.4
    done
    echo "$best"
}

send open
set -- $(answer open)
[ "$1" = editor ] || fail "open answered: $*"
ex=$2; ey=$3
sleep 1.5

# 1. The first modulation slot's source, chosen with the mouse and the menu's keys: the second
#    entry of its list, "LFO1". The host reads the same word.
click 193 306                       # MODULATION
[ "$(param MODSRC0)" = "---" ] || fail "the first slot does not start without a source: $(param MODSRC0)"
click 146 335                       # the slot's source drop-down
sleep 0.5
shot sourceMenu
xdotool key Down Down Return; sleep 0.8
shot sourceChosen
source=$(param MODSRC0)
echo "modulation source chosen with the mouse: the host reads \"$source\""
[ "$source" = "LFO1" ] || fail "the host reads \"$source\" where the menu's second entry LFO1 was chosen"

# 3. The arpeggiator over the initial sound, switched on while the chord repeats: notes sound.
click 320 306                       # ARPEGGIATOR
send "notes on"
before=$(loudest)
click 38 352                        # ON
[ "$(param ARPACTIVE)" = "ON" ] || fail "the arpeggiator's switch did not reach the host"
sleep 0.5
after=$(loudest)
shot arpOn
echo "arpeggiator: level $before before, $after with it on"
awk -v a="$after" 'BEGIN { exit !(a > 0.01) }' || fail "the arpeggiator is silent over the initial sound ($after)"

# 4. A corrupt preset, found with the browser's search and double-clicked: the error message,
#    and the name shown stays.
send "notes off"
cutoff=$(param FILCUT)
click 654 29                        # the preset name: the preset browser
click 300 75                        # its search box
xdotool type --delay 60 "Broken"; sleep 0.8
xdotool mousemove $((ex + 230)) $((ey + 95)) click --repeat 2 --delay 80 1
for try in $(seq 1 40); do
    dialog=$(xdotool search --name "Error loading preset" 2>/dev/null | head -1)
    [ -n "$dialog" ] && break
    sleep 0.25
done
sleep 0.5
shot corruptPreset
[ -n "$dialog" ] || fail "no error message after double-clicking a corrupt preset"
[ "$(param FILCUT)" = "$cutoff" ] || fail "the sound changed: cutoff $(param FILCUT), was $cutoff"
echo "corrupt preset: the error message shows, the cutoff stays $cutoff"

# 5. The message closed with its button, a tag typed into the "Add Tags" field without clicking
#    it first (the keys go to the field): the tag is stored for the preset.
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 28)) click 1; sleep 0.8
[ -z "$(xdotool search --name "Error loading preset" 2>/dev/null)" ] || fail "the message did not close"
click 654 29                        # the browser again, on the search's one preset
xdotool mousemove $((ex + 230)) $((ey + 95)) click 1; sleep 0.5
xdotool click 3; sleep 0.8          # its tag menu
xdotool mousemove $((ex + 260)) $((ey + 106)) click 1; sleep 1   # its first item, "Add 'Tag'"
shot addTags
xdotool type --delay 60 "zyzzyva"; xdotool key Return; sleep 1
shot tagAdded
grep -qs zyzzyva "$work/app/presetdb.zv" || fail "the tag typed into the prompt was not stored"
echo "tag prompt: the typed tag is stored"

send quit
answer quit > /dev/null
EOF

export QUENRITH_APP_DIR="$work/app" QUENRITH_NO_DATA_SEARCH=1 HOME="$work"
mkdir -p "$work/app"
cp -r "$data" "$work/data"
head -c 3000 /dev/urandom > "$work/data/presets/Broken.zv2"
printf 'DATA_DIR=%s' "$work/data" > "$work/app/data.zv"
printf 'THEME=WHITE' > "$work/app/config.zv"
session_lib="$(cd "$(dirname "$0")" && pwd)/editor_host_session.sh"
xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/session.sh" "$work" "$session_lib" "$check" vst3 "$artefacts/VST3/Quenrith.vst3" || exit 1
echo "editor truth: the chosen source, the arpeggiator heard, the corrupt preset reported, the tag typed"
