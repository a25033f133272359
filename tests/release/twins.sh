#!/usr/bin/env bash
# Builds the Windows executables twice, in folders of different names and
# depths and at least a second apart, and compares them byte for byte.
#   twins.sh BUILD-WINDOWS.sh SOURCE TOOLCHAIN
set -u
build=("$@")
tmp=$(mktemp -d) && trap 'rm -rf "$tmp"' EXIT
# The commit's time is the only one allowed in: take it from git, as a user would.
unset SOURCE_DATE_EPOCH
bash "${build[@]}" "$tmp/one" || exit 1
sleep 1
mkdir -p "$tmp/a/much/longer/path"
bash "${build[@]}" "$tmp/a/much/longer/path/two" || exit 1
fail=0
for t in askyn tellok; do
  if cmp "$tmp/one/$t/$t.exe" "$tmp/a/much/longer/path/two/$t/$t.exe"; then
    echo "ok: $t.exe the same in both builds"
  else
    fail=1
  fi
done
exit $fail
