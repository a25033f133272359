#!/usr/bin/env bash
# The checks of dist/ must catch a package whose Depends lacks what the
# programs need: the built package repacked as it is passes them, and
# repacked without libharfbuzz0b, libxft2 and libxrandr2 (which the box
# loads itself, at a version), libxrender1 (loaded too, at any version) and
# libfontconfig1 (which the programs link) fails them, on each of those.
#   depends-caught.sh DIST VERSION EPOCH SOURCE
set -euo pipefail
export LC_ALL=C TZ=UTC
dist=$1 version=$2 epoch=$3 src=$4
deb=askyn-tellok_${version}_amd64.deb zip=askyn-tellok-$version-win32.zip
tmp=$(mktemp -d) && trap 'rm -rf "$tmp"' EXIT

# repack NAME PACKAGE...: dist/ again in $tmp/NAME, its package without those
# PACKAGEs in Depends, built as cpack builds it (root's, the release's time).
repack() {
  local name=$1 tree=$tmp/$1.tree out=$tmp/$1
  shift
  mkdir -p "$out"
  cp "$dist/$zip" "$out/"
  dpkg-deb -R "$dist/$deb" "$tree"
  awk -v drop=" $* " '
    /^Depends: / {
      n = split(substr($0, 10), entries, ", "); line = ""
      for (i = 1; i <= n; i++) {
        split(entries[i], words, " ")
        if (index(drop, " " words[1] " ") == 0) line = line (line == "" ? "" : ", ") entries[i]
      }
      $0 = "Depends: " line
    }
    { print }' "$tree/DEBIAN/control" >"$tree/control" && mv "$tree/control" "$tree/DEBIAN/control"
  SOURCE_DATE_EPOCH=$epoch dpkg-deb --root-owner-group -Zgzip -b "$tree" "$out/$deb" >/dev/null
  (cd "$out" && sha256sum "$deb" "$zip" >SHA256SUMS)
}

fail=0
repack same
if ! bash "$src/tests/release/check-artefacts.sh" "$tmp/same" "$version" "$epoch" "$src" >"$tmp/same.log" 2>&1; then
  grep FAILED "$tmp/same.log"
  echo "FAILED: the package repacked unchanged fails the checks"
  fail=1
fi

removed="libharfbuzz0b libxft2 libxrandr2 libxrender1 libfontconfig1"
# shellcheck disable=SC2086
repack less $removed
[ "$(dpkg-deb -f "$tmp/less/$deb" Depends | tr ',' '\n' | grep -cwF -e libharfbuzz0b -e libxft2 -e libxrandr2 \
  -e libxrender1 -e libfontconfig1)" = 0 ] ||
  { echo "FAILED: the repacked Depends still names them"; exit 1; }
if bash "$src/tests/release/check-artefacts.sh" "$tmp/less" "$version" "$epoch" "$src" >"$tmp/less.log" 2>&1; then
  echo "FAILED: the checks pass a package whose Depends lacks $removed"
  fail=1
fi
for package in $removed; do
  grep -Eq "^FAILED: Depends lacks (a versioned )?$package, " "$tmp/less.log" ||
    { echo "FAILED: the checks do not say that Depends lacks $package"; fail=1; }
done
[ $fail -eq 0 ] || { sed -n 's/^FAILED/  check: &/p' "$tmp/less.log"; exit 1; }
echo "ok: a Depends without any of $removed is caught"
