# Sourced by the host-window sessions (plugin_editor_test.sh, editor_truth_test.sh): starts
# quenrith-plugin-check --editor as a coprocess and talks to it. Needs $work (the test's folder)
# and $label (a word for the messages and the host's log); the host's command line follows as the
# arguments of start_host.
fail() { echo "FAIL ($label): $*"; tail -3 "$work/$label.err" 2>/dev/null; exit 1; }
start_host() { coproc HOST { "$@" --editor 2> "$work/$label.err"; }; }
send() { echo "$1" >&"${HOST[1]}"; }
# (No pipes after answer: a pipeline's subshell does not get the host's descriptors.)
answer() { read -r -t 30 reply <&"${HOST[0]}" || fail "no answer to $1"; echo "$reply"; }
