#!/usr/bin/env bash
# Checks that a built tool is what we ship: a PE32 Intel 80386 executable of
# the Windows GUI subsystem that imports only KERNEL32, USER32 and msvcrt, and
# carries our manifest and version resource.
#   check-executable.sh OBJDUMP WINDRES TOOL.exe NAME
set -u
objdump=$1 windres=$2 exe=$3 name=$4
fail=0
no() { echo "FAILED: $exe: $*"; fail=1; }

headers=$("$objdump" -p "$exe") || { no "objdump cannot read it"; exit 1; }
grep -q 'file format pei-i386' <<<"$headers" || no "not a PE for i386"
grep -Eq '^Magic[[:space:]]+010b' <<<"$headers" || no "not PE32"
grep -Eq '^Subsystem[[:space:]]+00000002' <<<"$headers" || no "not the Windows GUI subsystem"
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
[ "$imports" = "kernel32.dll msvcrt.dll user32.dll " ] || no "imports $imports"

resources=$("$windres" -i "$exe" -O rc 2>/dev/null) || { no "windres cannot read its resources"; exit 1; }
# windres writes the manifest as quoted strings with doubled quotes.
manifest=$(sed -n '/RT_MANIFEST/,/^END/p' <<<"$resources" | sed 's/""/"/g')
grep -q 'requestedExecutionLevel level="asInvoker"' <<<"$manifest" || no "manifest does not run as invoker"
grep -q 'Microsoft.Windows.Common-Controls' <<<"$manifest" || no "manifest lacks Common Controls 6"
grep -q 'PerMonitorV2' <<<"$manifest" || no "manifest is not per-monitor DPI aware"
for os in 35138b9a-5d96-4fbd-8e2d-a2440225f93a 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 \
          1f676c76-80e1-4239-95bb-83d0f6d0da78 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
  grep -q "$os" <<<"$manifest" || no "manifest lacks supportedOS $os"
done
# The tools must run in the system's ANSI code page, never one of their own.
grep -qi 'activeCodePage' <<<"$manifest" && no "manifest sets an active code page"
grep -q "VALUE \"OriginalFilename\", \"$name.exe\"" <<<"$resources" || no "version resource does not name $name.exe"
grep -q 'VALUE "ProductName", "askyn and tellok"' <<<"$resources" || no "version resource lacks the product name"

[ $fail -eq 0 ] && echo "ok: $exe"
exit $fail
