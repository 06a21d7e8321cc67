#!/usr/bin/env bash
# The editor in a real window: starts the standalone under a virtual display with the factory data
# directory, clicks through every tab group with xdotool and checks from screenshots that each
# click shows its page (the window's pixels against quenrith-snapshot's painting of the same page),
# then drags the cutoff knob and checks that the filter sketch, which reads the parameter, moved.
set -u
app="$1"; snapshot="$2"; data=$(cd "$3" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/app" "$work/ref"
printf 'DATA_DIR=%s' "$data" > "$work/app/data.zv"
printf 'THEME=WHITE' > "$work/app/config.zv"
export HOME="$work/home" QUENRITH_APP_DIR="$work/app"

# What each click should show: tab name, its bounds in the editor (x y w h), the snapshot pages
# that show the same, and the region compared (x y w h).
osc="1 79 238 215"; env="428 57 350 237"; lfo="780 58 126 236"; lower="1 296 777 270"; modenv="417 324 351 238"
steps=(
    "oscTab1|61 58 59 20|osc2|$osc"
    "osc2.ext|96 119 50 12|osc2,ext|$osc"
    "osc2.unison|156 119 50 12|osc2,unison|$osc"
    "oscTab3|181 58 59 20|osc4|$osc"
    "osc4.ext|96 119 50 12|osc4,ext|$osc"
    "osc4.wave|36 119 50 12|osc4,wave|$osc"
    "envTab1|604 57 174 22|filterenv|$env"
    "envTab0|429 57 174 22|amp|$env"
    "lfoTab1|843 58 63 20|lfo2|$lfo"
    "lfoTab0|780 58 63 20|lfo1|$lfo"
    "lowerTab1|129 296 128 20|modulation|$lower"
    "modEnvTab2|592 324 86 20|modenv3|$modenv"
    "modEnvTab3|679 324 86 20|modenv4|$modenv"
    "lowerTab2|257 296 128 20|arp|$lower"
    "lowerTab3|385 296 128 20|waveeditor|$lower"
    "lowerTab0|1 296 128 20|effects|$lower"
)

# References, painted without a window. Pages accumulate as the clicks do.
pages=""
for s in "${steps[@]}"; do
    IFS='|' read -r name _ page _ <<< "$s"
    pages="$pages,$page"
    "$snapshot" --page "${pages#,}" --out "$work/ref/$name.png" > /dev/null 2>&1 \
        || { echo "FAIL: snapshot of $page"; exit 1; }
done

cat > "$work/run.sh" << 'EOF'
set -u
work="$1"; app="$2"; shift 2
fail() { echo "FAIL: $*"; kill "$pid" 2>/dev/null; exit 1; }
shot() { import -window root "$work/$1.png"; }
# Pixels of region (x y w h, editor coordinates) that differ between two images, the first a
# screenshot (offset by the editor's origin), the second a snapshot (or screenshot with "shot").
crop() { convert "$1" -crop "$4x$5+$2+$3" +repage "$6"; }
differ() {
    local a="$1" b="$2" x="$3" y="$4" w="$5" h="$6" bx="$3" by="$4"
    if [ "${7:-}" = shot ]; then bx=$((x + ex)); by=$((y + ey)); fi
    crop "$a" $((x + ex)) $((y + ey)) "$w" "$h" "$work/a.png"
    crop "$b" "$bx" "$by" "$w" "$h" "$work/b.png"
    compare -metric AE -fuzz 8% "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1
}
click() { xdotool mousemove $((ex + $1 + $3 / 2)) $((ey + $2 + $4 / 2)) click 1; sleep 0.4; }

"$app" > "$work/app.log" 2>&1 &
pid=$!
for i in $(seq 1 300); do
    win=$(xdotool search --name '^Quenrith$' 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.2
done
[ -n "$win" ] || fail "no window titled Quenrith"
# The window appears before it takes its size: wait (up to 60 s) until it holds the editor.
for i in $(seq 1 120); do
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$win")"
    [ "$WIDTH" -ge 907 ] && [ "$HEIGHT" -ge 568 ] && break
done
sleep 2
# The editor (907 x 568) sits at the bottom of the window, centred between equal side borders.
border=$(( (WIDTH - 907) / 2 ))
ex=$((X + border)); ey=$((Y + HEIGHT - 568 - border))
[ "$border" -ge 0 ] && [ "$HEIGHT" -ge 568 ] || fail "window is $WIDTH x $HEIGHT"

shot before
while IFS='|' read -r name tab page region; do
    click $tab
    total=$(( $(echo $region | cut -d' ' -f3) * $(echo $region | cut -d' ' -f4) ))
    # A busy machine may take a while to paint: look again until the page shows (for up to 30 s,
    # a guard against a hang rather than a limit).
    for try in $(seq 1 60); do
        shot "$name"
        wrong=$(differ "$work/$name.png" "$work/ref/$name.png" $region)
        [ $((wrong * 100)) -lt $((total * 2)) ] && break
        sleep 0.5
    done
    changed=$(differ "$work/$name.png" "$work/before.png" $region shot)
    echo "$name: $changed pixels changed, $wrong of $total differ from the $page page"
    [ "$changed" -gt 50 ] || fail "$name: the click changed nothing"
    [ $((wrong * 100)) -lt $((total * 2)) ] || fail "$name does not show the $page page"
    cp "$work/$name.png" "$work/before.png"
done < "$work/steps"

# The cutoff knob, dragged up: the knob turns and the filter sketch (which reads the parameter)
# follows; it stays so after the knob's own timer has compared it with the parameter. While held,
# the value bubble shows above the knob's left edge (a region clear of the knob and the sketch);
# once the mouse has left, it is gone.
bubble="231 211 18 18"
shot knob0
xdotool mousemove $((ex + 270)) $((ey + 250)) mousedown 1
for dy in 10 20 30 40 50 60; do xdotool mousemove $((ex + 270)) $((ey + 250 - dy)); sleep 0.05; done
bubblePixels() { sleep 0.3; shot "$1"; differ "$work/$1.png" "$work/knob0.png" $bubble shot; }
for try in $(seq 1 30); do shown=$(bubblePixels held); [ "$shown" -gt 150 ] && break; done
xdotool mouseup 1
xdotool mousemove $((ex + 450)) $((ey + 580))
for try in $(seq 1 30); do gone=$(bubblePixels left); [ "$gone" -lt 30 ] && break; done
[ -n "${QUENRITH_SHOTS_DIR:-}" ] && cp "$work/held.png" "$QUENRITH_SHOTS_DIR/knob-held.png"
echo "value bubble: $shown pixels while held, $gone after the mouse left"
[ "$shown" -gt 150 ] || fail "no value bubble while the knob is held"
[ "$gone" -lt 30 ] || fail "the value bubble stayed after the mouse left"
for try in $(seq 1 50); do
    sleep 0.6
    shot knob1
    knob=$(differ "$work/knob1.png" "$work/knob0.png" 250 230 40 40 shot)
    sketch=$(differ "$work/knob1.png" "$work/knob0.png" 252 113 164 107 shot)
    [ "$knob" -gt 20 ] && [ "$sketch" -gt 100 ] && break
done
echo "cutoff drag: $knob knob pixels and $sketch sketch pixels changed"
[ "$knob" -gt 20 ] || fail "dragging the cutoff knob did not turn it"
[ "$sketch" -gt 100 ] || fail "dragging the cutoff knob did not change the cutoff"
kill "$pid"; wait "$pid" 2>/dev/null
exit 0
EOF

printf '%s\n' "${steps[@]}" > "$work/steps"
xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/run.sh" "$work" "$app"
rc=$?
[ "$rc" -eq 0 ] || exit 1
echo "editor window: every tab shows its page, and a dragged knob moves its parameter"
