#!/usr/bin/env bash
# What the open editor costs on the message thread: the VST3 build in the check host under a
# virtual display, idle and while a four-note chord plays (meters moving), over SECONDS each
# (default 20). Prints the share of one core.
#   scripts/editor-cpu.sh [build dir] [seconds]
set -eu
build="${1:-build}"; seconds="${2:-20}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app"
printf 'DATA_DIR=%s' "$(cd "$build/data" && pwd)" > "$work/app/data.zv"
export QUENRITH_APP_DIR="$work/app" QUENRITH_NO_DATA_SEARCH=1 HOME="$work"
cat > "$work/run.sh" << 'INNER'
set -eu
seconds="$1"; shift
coproc HOST { "$@" --editor 2> /dev/null; }
# Coprocess descriptors do not reach subshells: answers come back in $reply.
ask() { echo "$1" >&"${HOST[1]}"; read -r -t 60 reply <&"${HOST[0]}"; }
measure() {
    echo "notes $1" >&"${HOST[1]}"
    sleep 3
    local a b
    ask cpu; a=${reply#cpu }
    sleep "$seconds"
    ask cpu; b=${reply#cpu }
    awk -v a="$a" -v b="$b" -v s="$seconds" -v what="$2" 'BEGIN { printf "%s: %.1f %% of one core\n", what, (b - a) / (s * 10) }'
}
ask open
measure off "editor open, idle"
measure on "editor open, chord playing"
echo close >&"${HOST[1]}"; read -r -t 60 reply <&"${HOST[0]}"
measure on "editor closed, chord playing"
# The virtual display must outlive the host: when it goes first, Xlib ends the process from
# whichever thread noticed, with the audio thread still rendering.
pid=$HOST_PID
ask quit
wait "$pid"
INNER
xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/run.sh" "$seconds" \
    "$build/tools/quenrith-plugin-check" vst3 "$(cd "$build" && pwd)/Quenrith_artefacts/Release/VST3/Quenrith.vst3"
