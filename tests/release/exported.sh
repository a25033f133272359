#!/usr/bin/env bash
# A tree exported with git archive, where there is no git checkout, makes
# the release: it takes the commit's time from the export itself, and its
# artefacts are those of that time and version.
#   exported.sh SOURCE VERSION
set -u
src=$1 version=$2
tmp=$(mktemp -d) && trap 'rm -rf "$tmp"' EXIT
unset SOURCE_DATE_EPOCH
mkdir "$tmp/export"
git -C "$src" archive HEAD | tar -x -C "$tmp/export" || { echo "FAILED: cannot export HEAD"; exit 1; }
[ ! -e "$tmp/export/.git" ] || { echo "FAILED: the export has a .git"; exit 1; }
epoch=$(git -C "$src" log -1 --format=%ct HEAD)
[ "$(cat "$tmp/export/cmake/commit-time")" = "$epoch" ] ||
  { echo "FAILED: the export's cmake/commit-time is '$(cat "$tmp/export/cmake/commit-time")', not the commit's $epoch"; exit 1; }
cd "$tmp/export"
# GIT_DIR and the rest that a caller's git may have set would lead git back to the checkout.
env -u GIT_DIR -u GIT_WORK_TREE GIT_CEILING_DIRECTORIES="$tmp" sh -c '
  cmake --preset release && cmake --build --preset release' >"$tmp/build.log" 2>&1 ||
  { tail -30 "$tmp/build.log"; echo "FAILED: the exported tree does not configure and build its release"; exit 1; }
bash "$src/tests/release/check-artefacts.sh" "$tmp/export/dist" "$version" "$epoch" "$tmp/export" ||
  { echo "FAILED: the exported tree's release fails the checks"; exit 1; }
echo "ok: the release built from an export of HEAD, with the commit's time $epoch"
