#!/usr/bin/env bash
# Checks that the debug information of a built tool names each of our sources
# as a debugger and a sanitizer's report show it: once, from the project's
# root (host/win32/user32.cpp), and that the file is there; never in a build
# folder or by an absolute path into the tree.
#   debug-names.sh SOURCE TOOL
set -u
src=$1 tool=$2
fail=0
no() { echo "FAILED: $tool: $*"; fail=1; }

# Every function the tool defines, as addr2line finds it: the same reading of
# the compile folder, the line table's folders and the names as the
# symbolizers.
addresses=$(nm --defined-only "$tool" | awk '$2 ~ /^[Tt]$/ { print "0x" $1 }') || { no "nm cannot read it"; exit 1; }
names=$(addr2line -e "$tool" <<<"$addresses" | sed 's/:[0-9?]*\( (discriminator [0-9]*)\)\{0,1\}$//' | sort -u)
ours=0
while IFS= read -r name; do
  case $name in
    "$src"/*) no "$name is named by its absolute path" ;;
    /*) ;; # the system's headers
    */*)
      ours=$((ours + 1))
      [ -f "$src/$name" ] || no "$name is no file of the source tree"
      case $name in build/* | */build/*) no "$name is named in a build folder" ;; esac
      ;;
    *) ;; # no debug information, only the object's name: the C++ runtime's
  esac
done <<<"$names"
[ "$ours" -gt 0 ] || no "no function is named by a source of ours: no debug information?"
[ $fail -eq 0 ] && echo "ok: $ours sources named from the project's root"
exit $fail
