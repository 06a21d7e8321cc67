#!/usr/bin/env bash
# Installs what is missing, builds, and starts the standalone synth.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
app="build/Quenrith_artefacts/Release/Standalone/Quenrith"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display here, so the synth window cannot open. Render offline instead, for example:"
    echo "  build/tools/quenrith-render --notes 60,64,67 --hold 2 --out chord.wav"
    exit 0
fi
exec "$app"
