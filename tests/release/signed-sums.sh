#!/usr/bin/env bash
# The checksums of a release signed with a throwaway gpg key, in a keyring of
# its own: the signature verifies, and no longer does once the sums change.
# No key, no signature; a key that is not there fails rather than leave the
# sums unsigned.
#   signed-sums.sh SOURCE
set -u
src=$1
tmp=$(mktemp -d)
export GNUPGHOME=$tmp/gnupg
cleanup() { gpgconf --kill all >/dev/null 2>&1; rm -rf "$tmp"; }
trap cleanup EXIT
mkdir -m 700 "$GNUPGHOME" "$tmp/dist"
fail=0
no() { echo "FAILED: $*"; fail=1; }
sums() { RELEASE_GPG_KEY=$1 bash "$src/scripts/lib/checksums.sh" "$tmp/dist" one.deb two.zip 2>>"$tmp/gpg.log"; }

gpg --batch --passphrase '' --quick-gen-key 'askyn release test <release@example.org>' ed25519 sign 1d >/dev/null 2>&1 ||
  { echo "FAILED: gpg cannot make a key"; exit 1; }
key=$(gpg --batch --with-colons --list-secret-keys 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }')
printf 'package\n' >"$tmp/dist/one.deb"
printf 'zip\n' >"$tmp/dist/two.zip"

sums "" || no "the unsigned sums fail"
[ -e "$tmp/dist/SHA256SUMS.asc" ] && no "a signature without a key"
(cd "$tmp/dist" && sha256sum --quiet -c SHA256SUMS) || no "the sums do not match their files"

sums "$key" || no "signing with the key fails"
head -1 "$tmp/dist/SHA256SUMS.asc" 2>/dev/null | grep -qx -- '-----BEGIN PGP SIGNATURE-----' || no "no armoured signature"
gpg --batch --status-fd 1 --verify "$tmp/dist/SHA256SUMS.asc" "$tmp/dist/SHA256SUMS" 2>/dev/null >"$tmp/status" ||
  no "the signature does not verify"
grep -q "^\[GNUPG:\] VALIDSIG $key " "$tmp/status" || no "the signature is not by $key"
sed -i 's/^./0/' "$tmp/dist/SHA256SUMS"
gpg --batch --verify "$tmp/dist/SHA256SUMS.asc" "$tmp/dist/SHA256SUMS" 2>/dev/null && no "a changed SHA256SUMS still verifies"

sums 0000000000000000000000000000000000000000 && no "an unknown key signs"
[ -e "$tmp/dist/SHA256SUMS.asc" ] && no "an unknown key leaves a signature"

[ $fail -eq 0 ] && echo "ok: SHA256SUMS signed with $key and verified"
exit $fail
