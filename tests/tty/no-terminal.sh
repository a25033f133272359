#!/usr/bin/env bash
# With no X display and no controlling terminal the box cannot be shown: the
# tool ends at once with status 0 and writes nothing, whatever comes on
# standard input (a "y" there must not answer).
# With STALLED (a folder with a library that takes long to load, put first on
# LD_LIBRARY_PATH), there is a display that takes the connection, so that the
# box goes on to load its libraries: the tool must end within 9 s (the
# display's limit of 5 s and a margin), not when that loading is over, with
# nothing on standard error either.
# Usage: no-terminal.sh TOOL [STALLED]
set -euo pipefail
tool=$1 stalled=${2:-}
unset DISPLAY
work=$(mktemp -d "${TMPDIR:-/tmp}/tty-none.XXXXXX")
fake_pid=
cleanup() {
  [ -n "$fake_pid" ] && kill "$fake_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  cat "$work/err" >&2 2>/dev/null || true
  exit 1
}

run=("$tool")
if [ -n "$stalled" ]; then
  . "$(dirname "${BASH_SOURCE[0]}")/../lib/fake-display.sh"
  fake_display_start /dev/null questions || fail "$fake_why"
  run=(env DISPLAY=127.0.0.1:$fake_number LD_LIBRARY_PATH="$stalled" "$tool")
fi

status=0
started=$(date +%s%N)
printf 'y\n' | timeout 30 setsid -w "${run[@]}" 'Delete the file?' >"$work/out" 2>"$work/err" || status=$?
took=$((($(date +%s%N) - started) / 1000000))
[ "$status" = 0 ] || fail "exit status $status after $took ms"
[ ! -s "$work/out" ] || fail "wrote '$(od -An -c "$work/out")'"
[ ! -s "$work/err" ] || fail "wrote on standard error"
[ "$took" -le 9000 ] || fail "took $took ms"
echo "ok"
