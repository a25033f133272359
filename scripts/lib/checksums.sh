#!/usr/bin/env bash
# Writes DIST/SHA256SUMS of the given files of DIST and, when RELEASE_GPG_KEY
# names a key of the user's gpg, its detached armoured signature
# SHA256SUMS.asc. Asked to sign, it fails rather than leave the sums unsigned.
#   checksums.sh DIST FILE...
set -euo pipefail
dist=$1
shift
cd "$dist"
sha256sum "$@" >SHA256SUMS
rm -f SHA256SUMS.asc
[ -n "${RELEASE_GPG_KEY:-}" ] || exit 0
gpg --batch --yes --armor --local-user "$RELEASE_GPG_KEY" --detach-sign --output SHA256SUMS.asc SHA256SUMS
