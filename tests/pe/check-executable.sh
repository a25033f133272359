#!/usr/bin/env bash
# Checks that a built tool is what we ship: a PE32 Intel 80386 executable of
# the Windows GUI subsystem that imports only KERNEL32, USER32 and msvcrt, and
# carries our manifest and version resource; whose header claims Windows 7,
# as the manifest does, with ASLR, DEP and terminal-server awareness, the
# given version and time stamp, and a valid checksum.
#   check-executable.sh OBJDUMP WINDRES TOOL.exe NAME VERSION EPOCH
set -u
# objdump and windres are read untranslated, whatever the caller's locale.
export LC_ALL=C
objdump=$1 windres=$2 exe=$3 name=$4 version=$5 epoch=$6
fail=0
no() { echo "FAILED: $exe: $*"; fail=1; }

headers=$("$objdump" -p "$exe") || { no "objdump cannot read it"; exit 1; }
grep -q 'file format pei-i386' <<<"$headers" || no "not a PE for i386"
grep -Eq '^Magic[[:space:]]+010b' <<<"$headers" || no "not PE32"
grep -Eq '^Subsystem[[:space:]]+00000002' <<<"$headers" || no "not the Windows GUI subsystem"
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
[ "$imports" = "kernel32.dll msvcrt.dll user32.dll " ] || no "imports $imports"

# Little-endian unsigned integers of the file, read at byte offsets.
u32() { od -An -v -j "$1" -N 4 -t u4 --endian=little "$exe" | tr -d ' '; }
u16() { od -An -v -j "$1" -N 2 -t u2 --endian=little "$exe" | tr -d ' '; }
pe=$(u32 60)   # e_lfanew
opt=$((pe + 24))
field() { # NAME VALUE EXPECTED
  [ "$2" = "$3" ] || no "$1 is $2, not $3"
}
field "OS version" "$(u16 $((opt + 40))).$(u16 $((opt + 42)))" 6.1
field "subsystem version" "$(u16 $((opt + 48))).$(u16 $((opt + 50)))" 6.1
field "time stamp" "$(u32 $((pe + 8)))" "$epoch"
dll=$(u16 $((opt + 70)))
for bit in 0x0040:DYNAMIC_BASE 0x0100:NX_COMPAT 0x8000:TERMINAL_SERVER_AWARE; do
  (( dll & ${bit%%:*} )) || no "DllCharacteristics $(printf 0x%04x "$dll") lacks ${bit#*:}"
done
# ASLR needs the base relocations to be there (data directory entry 5).
[ "$(u32 $((opt + 96 + 5 * 8 + 4)))" != 0 ] || no "no base relocations: DYNAMIC_BASE cannot be honoured"
# The image checksum: 16-bit words summed with end-around carry, the checksum
# field itself left out, plus the file's length.
stored=$(u32 $((opt + 64)))
computed=$(od -An -v -t u2 --endian=little "$exe" | tr -s ' ' '\n' | awk -v skip=$(( (opt + 64) / 2 )) -v size="$(stat -c %s "$exe")" '
  NF { if (n != skip && n != skip + 1) { s += $1; s = (s % 65536) + int(s / 65536) } n++ }
  END { s = (s % 65536) + int(s / 65536); print s + size }')
field "checksum" "$stored" "$computed"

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
IFS=. read -r major minor patch <<<"$version"
grep -q "FILEVERSION $major, *$minor, *$patch, *0" <<<"$resources" || no "FILEVERSION is not $version"
grep -q "VALUE \"ProductVersion\", \"$version\"" <<<"$resources" || no "ProductVersion is not $version"

[ $fail -eq 0 ] && echo "ok: $exe"
exit $fail
