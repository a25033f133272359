#!/usr/bin/env bash
# A release is made from a clean tree only: a clone of the source is clean,
# and the same clone with a file changed, or one added, is not, and the
# release refuses it before building anything. A tree exported by git
# archive, even inside a checkout, is taken as its commit.
#   dirty.sh SOURCE
set -u
src=$1
tmp=$(mktemp -d) && trap 'rm -rf "$tmp"' EXIT
fail=0
no() { echo "FAILED: $*"; fail=1; }
check() { bash "$src/scripts/lib/uncommitted.sh" "$1" 2>"$tmp/said"; }

git clone -q --no-hardlinks "$src" "$tmp/tree" || { echo "FAILED: cannot clone $src"; exit 1; }
check "$tmp/tree" || no "a fresh clone has changes: $(cat "$tmp/said")"

echo "# changed" >>"$tmp/tree/README.md"
check "$tmp/tree" && no "a changed README.md passes as clean"
grep -q 'README.md' "$tmp/said" || no "the changed file is not named: $(cat "$tmp/said")"
SOURCE_DATE_EPOCH=1 bash "$src/scripts/release.sh" "$tmp/tree" "$tmp/work" "$tmp/dist" 1.0.0 >"$tmp/release.log" 2>&1 &&
  no "the release of a changed tree passes"
grep -q 'commit the changes first' "$tmp/release.log" || no "the release does not say why: $(tail -3 "$tmp/release.log")"
[ -e "$tmp/dist" ] || [ -e "$tmp/work" ] && no "the release of a changed tree built something"
git -C "$tmp/tree" checkout -q -- README.md
check "$tmp/tree" || no "the tree restored still has changes"

touch "$tmp/tree/new-file.cpp"
check "$tmp/tree" && no "a new file passes as clean"
rm "$tmp/tree/new-file.cpp"

mkdir "$tmp/tree/build"
git -C "$tmp/tree" archive HEAD | tar -x -C "$tmp/tree/build" || no "cannot export the tree"
echo "# changed" >>"$tmp/tree/build/README.md"
check "$tmp/tree/build" || no "an exported tree is taken for its checkout"

[ $fail -eq 0 ] && echo "ok: only a clean tree is released"
exit $fail
