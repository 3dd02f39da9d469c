#!/bin/sh
# Runs a test program in a home of its own. What the toolkit and the libraries keep for the user
# (the file dialog's history, caches, the runtime folder) goes to a fresh folder that is removed
# when the program ends, never to the developer's own settings; the temporary folder stays the
# caller's, so that a test that leaves a file behind is seen.
home=$(mktemp -d "${TMPDIR:-/tmp}/kiv-test-home.XXXXXX") || exit 1
trap 'rm -rf "$home"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
mkdir -m 700 "$home/runtime" || exit 1
HOME=$home
XDG_CONFIG_HOME=$home/.config
XDG_CACHE_HOME=$home/.cache
XDG_DATA_HOME=$home/.local/share
XDG_STATE_HOME=$home/.local/state
XDG_RUNTIME_DIR=$home/runtime
export HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_RUNTIME_DIR
"$@"
status=$?
exit $status
