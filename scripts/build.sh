#!/usr/bin/env bash
# Configures and builds Quenrith (all formats, tools and tests) into build/.
# QUENRITH_WERROR=ON (CI sets it) makes a warning in our own code fail the build.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENRITH_WERROR="${QUENRITH_WERROR:-OFF}" >/dev/null
cmake --build build "$@"
