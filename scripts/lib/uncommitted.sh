#!/usr/bin/env bash
# Whether SOURCE holds changes that are not committed: says which and fails.
# A tree that is not a git checkout of its own (a git archive export) has
# nothing but its commit, even where it lies inside another checkout.
#   uncommitted.sh SOURCE
set -euo pipefail
src=$(cd "$1" && pwd -P)
top=$(git -C "$src" rev-parse --show-toplevel 2>/dev/null) || exit 0
[ "$(cd "$top" && pwd -P)" = "$src" ] || exit 0
changes=$(git -C "$src" status --porcelain --untracked-files=all)
[ -z "$changes" ] && exit 0
echo "changes not committed in $src:" >&2
printf '%s\n' "$changes" | sed 's/^/  /' >&2
exit 1
