#!/usr/bin/env bash
# Installs what is missing, builds, and starts the standalone synth. On a first start the synth
# finds its factory sounds by itself: an installed copy's, else the ones the build wrote into
# build/data.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
app="build/Quenrith_artefacts/Release/Standalone/Quenrith"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display here, so the synth window cannot open. Render offline instead, for example:"
    echo "  build/tools/quenrith-render --preset \"build/data/presets/Pad/Glass Pad.zv2\" --midi \"build/data/midi/Pad Progression.mid\" --out demo.wav"
    exit 0
fi
exec "$app"
