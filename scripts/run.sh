#!/usr/bin/env bash
# Installs what is missing, builds, and starts the standalone synth.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
app="build/Quenrith_artefacts/Release/Standalone/Quenrith"

# First start: without a data-directory pointer of its own, the synth uses the factory content
# the build wrote into build/data. An existing pointer (the user's choice) is never touched.
if [ -n "${QUENRITH_APP_DIR:-}" ]; then
    app_folder="$QUENRITH_APP_DIR"
else
    app_folder="${XDG_DATA_HOME:-$HOME/.local/share}/FernwickAudio/Quenrith"
fi
if [ ! -e "$app_folder/data.zv" ] && [ -f build/data/presets/init.zv2 ]; then
    mkdir -p "$app_folder"
    printf 'DATA_DIR=%s' "$PWD/build/data" > "$app_folder/data.zv"
    echo "Using the factory sounds in $PWD/build/data (pointer written to $app_folder/data.zv)."
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display here, so the synth window cannot open. Render offline instead, for example:"
    echo "  build/tools/quenrith-render --preset \"build/data/presets/Pad/Glass Pad.zv2\" --midi \"build/data/midi/Pad Progression.mid\" --out demo.wav"
    exit 0
fi
exec "$app"
