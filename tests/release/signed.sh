#!/usr/bin/env bash
# Signs the executables with a throwaway self-signed certificate, once through
# the cache variables and once through the environment, then checks that
# osslsigncode finds a signature whose digest matches, that the header checks
# still hold, and that the signed programs pass the end-to-end cases under
# Wine. The unsigned build beside it must carry no signature.
#   signed.sh VERSION EPOCH UNSIGNED-ASKYN.exe BUILD-WINDOWS.sh SOURCE TOOLCHAIN
set -u
version=$1 epoch=$2 unsigned=$3
shift 3
build=("$@") src=$2
tmp=$(mktemp -d) && trap 'rm -rf "$tmp"' EXIT
fail=0
no() { echo "FAILED: $*"; fail=1; }

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=askyn test signer" \
  -addext extendedKeyUsage=codeSigning -keyout "$tmp/key.pem" -out "$tmp/cert.pem" >/dev/null 2>&1 ||
  { echo "FAILED: openssl cannot make a certificate"; exit 1; }

# verify EXE: a signature that osslsigncode accepts, with the digest it computes.
verify() {
  local report
  report=$(osslsigncode verify -CAfile "$tmp/cert.pem" -in "$1" 2>&1)
  local rc=$?
  local stored computed
  stored=$(sed -n 's/^Current message digest *: *//p' <<<"$report" | head -1)
  computed=$(sed -n 's/^Calculated message digest *: *//p' <<<"$report" | head -1)
  [ $rc -eq 0 ] && [ -n "$stored" ] && [ "$stored" = "$computed" ] &&
    grep -q 'Signature verification: ok' <<<"$report" && grep -q 'CN=askyn test signer' <<<"$report"
}

osslsigncode verify -in "$unsigned" >/dev/null 2>&1 && no "the unsigned build carries a signature"

for how in cache environment; do
  dir=$tmp/$how
  if [ $how = cache ]; then
    bash "${build[@]}" "$dir" -DSIGN_CERT="$tmp/cert.pem" -DSIGN_KEY="$tmp/key.pem" || exit 1
  else
    SIGN_CERT=$tmp/cert.pem SIGN_KEY=$tmp/key.pem bash "${build[@]}" "$dir" || exit 1
  fi
  for t in askyn tellok; do
    exe=$dir/$t/$t.exe
    verify "$exe" || no "$how: $t.exe has no signature with a matching digest"
    bash "$src/tests/pe/check-executable.sh" i686-w64-mingw32-objdump i686-w64-mingw32-windres \
      "$exe" "$t" "$version" "$epoch" || no "$how: signed $t.exe fails the PE checks"
  done
done

# A signed program must still do its job: the end-to-end cases of one code page.
dir=$tmp/cache
SANDBOX_LOCALE=C.UTF-8 bash "$src/scripts/wine-sandbox.sh" "$dir/tests/wine/e2e_driver.exe" cp1252 \
  "$dir/askyn/askyn.exe" "$dir/tellok/tellok.exe" >"$tmp/e2e.log" 2>&1 ||
  { cat "$tmp/e2e.log"; no "the signed executables fail the end-to-end cases"; }
tail -1 "$tmp/e2e.log"

[ $fail -eq 0 ] && echo "ok: signed through the cache and the environment"
exit $fail
