#!/usr/bin/env bash
# Starts the standalone synth under a virtual display and waits for its window titled "Quenrith".
set -u
app="$1"
home=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$home"' EXIT

# A private HOME keeps the settings file away from the user's.
HOME="$home" xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    "$0" >/dev/null 2>&1 &
    app=$!
    for i in $(seq 1 100); do
        if xwininfo -root -tree 2>/dev/null | grep -q "\"Quenrith\""; then
            echo "window found"; kill $app; wait $app 2>/dev/null; exit 0
        fi
        sleep 0.2
    done
    kill $app; exit 1' "$app" &
pid=$!
wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || { echo "FAIL: no window titled Quenrith appeared"; exit 1; }
echo "standalone: window titled Quenrith opened"
