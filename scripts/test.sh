#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite, printing each step's time.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh
run_suite () { cd build && ctest --output-on-failure -j2 "$@"; }
step "Debian packages" scripts/deps.sh
step "Build (build/)" scripts/build.sh
step "Test suite" run_suite "$@"
