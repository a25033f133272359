#!/usr/bin/env bash
# With no X display and no controlling terminal the box cannot be shown: the
# tool ends at once with status 0 and writes nothing, whatever comes on
# standard input (a "y" there must not answer).
# Usage: no-terminal.sh TOOL
set -euo pipefail
tool=$1
unset DISPLAY
work=$(mktemp -d "${TMPDIR:-/tmp}/tty-none.XXXXXX")
trap 'rm -rf "$work"' EXIT

status=0
printf 'y\n' | timeout 10 setsid -w "$tool" 'Delete the file?' >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 0 ] || { echo "FAIL: exit status $status" >&2; cat "$work/err" >&2; exit 1; }
[ ! -s "$work/out" ] || { echo "FAIL: wrote '$(od -An -c "$work/out")'" >&2; exit 1; }
echo "ok"
