#!/usr/bin/env bash
# Runs a command with TMPDIR an empty folder of its own, and fails if the
# command left anything there: what the checks run (lintian among them)
# keeps its temporary files in its own folder, not in the system's.
#   leaves-nothing.sh COMMAND [ARGS...]
set -u
tmp=$(mktemp -d) && trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/private"
TMPDIR=$tmp/private "$@"
status=$?
left=$(ls -A "$tmp/private")
[ -z "$left" ] || { echo "FAILED: left in TMPDIR: $left"; exit 1; }
exit $status
