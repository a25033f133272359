#!/usr/bin/env bash
# Wine's temporary files stay in the sandbox and go with it: a program run
# under scripts/wine-sandbox.sh with TMPDIR an empty folder of its own leaves
# that folder empty, and while it runs, wineserver's socket folder is inside
# the sandbox.
#   wine-temp.sh SOURCE TOOL.exe
set -u
src=$1 exe=$2
tmp=$(mktemp -d) && trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/private"
fail=0
TMPDIR=$tmp/private SANDBOX_DISPLAY=none SANDBOX_TIMEOUT=60 bash "$src/scripts/wine-sandbox.sh" --exec \
  bash -c 'wine "$1" Anyone there? </dev/null >/dev/null 2>&1; find "$TMPDIR" -maxdepth 2 -name "server-*" -path "*/wine-*"' \
  sh "$exe" >"$tmp/servers" 2>"$tmp/errors" || { cat "$tmp/errors"; echo "FAILED: the sandbox fails"; fail=1; }
grep -q . "$tmp/servers" || { echo "FAILED: no wineserver socket folder in the sandbox's TMPDIR"; fail=1; }
left=$(ls -A "$tmp/private")
[ -z "$left" ] || { echo "FAILED: the sandbox left in TMPDIR: $left"; fail=1; }
[ $fail -eq 0 ] && echo "ok: the temporary folder is as empty as it was, after $(wc -l <"$tmp/servers") wineserver"
exit $fail
