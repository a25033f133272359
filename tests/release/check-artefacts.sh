#!/usr/bin/env bash
# Checks what a release left in dist/: the checksums, the zip for Windows and
# the Debian package, their members, owners, times and versions, and that no
# build path got into them.
#   check-artefacts.sh DIST VERSION EPOCH SOURCE
set -u
dist=$1 version=$2 epoch=$3 src=$4
zip=askyn-tellok-$version-win32.zip deb=askyn-tellok_${version}_amd64.deb
fail=0
no() { echo "FAILED: $*"; fail=1; }
tmp=$(mktemp -d) && trap 'rm -rf "$tmp"' EXIT
cd "$dist" || exit 1

# SHA256SUMS covers every other file in dist/, and they match.
[ "$(ls | grep -vx SHA256SUMS | sort)" = "$(awk '{print $2}' SHA256SUMS | sort)" ] || no "SHA256SUMS does not list exactly the files of dist/"
sha256sum --quiet -c SHA256SUMS || no "dist/SHA256SUMS does not match"
when=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M')

# The zip: its members in order, each with the release's time.
[ "$(unzip -Z1 "$zip" | tr '\n' ' ')" = "askyn.exe tellok.exe README.txt SHA256SUMS " ] || no "zip members: $(unzip -Z1 "$zip" | tr '\n' ' ')"
# DOS times have a resolution of two seconds; zip rounds an odd second up.
even=$(date -u -d "@$(((epoch + 1) / 2 * 2))" '+%Y%m%d.%H%M%S')
unzip -Z -T "$zip" | awk -v t="$even" '/^-/ && $7 != t { bad = 1 } END { exit bad }' || no "zip member times are not $even"
unzip -q "$zip" -d "$tmp/zip" || no "cannot unzip $zip"
(cd "$tmp/zip" && tr -d '\r' < SHA256SUMS | sha256sum --quiet -c -) || no "the zip's SHA256SUMS does not match its files"
for f in README.txt SHA256SUMS; do
  [ "$(grep -c $'\r$' "$tmp/zip/$f")" = "$(wc -l < "$tmp/zip/$f")" ] || no "$f in the zip has lines that do not end in CR LF"
done
grep -q "version $version" "$tmp/zip/README.txt" || no "README.txt does not name version $version"
for t in askyn tellok; do
  bash "$src/tests/pe/check-executable.sh" i686-w64-mingw32-objdump i686-w64-mingw32-windres \
    "$tmp/zip/$t.exe" "$t" "$version" "$epoch" >/dev/null || no "$t.exe in the zip fails the PE checks"
done

# The package: lintian, the fields, the members, their owners and times.
lintian --fail-on error,warning "$deb" || no "lintian finds fault with $deb"
field() { dpkg-deb -f "$deb" "$1"; }
dpkg-deb -x "$deb" "$tmp/deb" || no "cannot unpack $deb"
[ "$(field Package)" = askyn-tellok ] || no "package name $(field Package)"
[ "$(field Version)" = "$version" ] || no "package version $(field Version)"
[ "$(field Architecture)" = amd64 ] || no "architecture $(field Architecture)"
# Every library the packaged programs load comes from a package in Depends
# (dpkg-shlibdeps's work), and the C library with the version its symbols need.
needed=$(objdump -p "$tmp/deb/usr/bin/askyn" "$tmp/deb/usr/bin/tellok" | awk '$1 == "NEEDED" {print $2}' | sort -u)
[ -n "$needed" ] || no "the packaged programs need no library: not unpacked?"
for so in $needed; do
  owner=$(dpkg -S "/usr/lib/x86_64-linux-gnu/$so" "/lib/x86_64-linux-gnu/$so" 2>/dev/null | head -n 1 | cut -d: -f1)
  [ -n "$owner" ] || { no "no package holds $so"; continue; }
  field Depends | tr ',|' '\n\n' | awk '{print $1}' | grep -qxF "$owner" ||
    no "Depends lacks $owner, which holds $so: $(field Depends)"
done
# So does every library they load themselves, named in them (the needed ones
# are named there too); libdbus only serves screen readers, where there is a
# session bus, and is not needed.
loaded=$(strings -a "$tmp/deb/usr/bin/askyn" "$tmp/deb/usr/bin/tellok" | grep -E '^lib[A-Za-z0-9_+-]+\.so\.[0-9]+$' |
  grep -vxF -e libdbus-1.so.3 -e "$needed" | sort -u)
[ -n "$loaded" ] || no "the packaged programs name no library they load themselves"
for so in $loaded; do
  owner=$(dpkg -S "/usr/lib/x86_64-linux-gnu/$so" "/lib/x86_64-linux-gnu/$so" 2>/dev/null | head -n 1 | cut -d: -f1)
  [ -n "$owner" ] || { no "no package holds $so, which the programs load"; continue; }
  field Depends | tr ',|' '\n\n' | grep -Eq "^ *$owner \(>= " ||
    no "Depends lacks a versioned $owner, which holds $so: $(field Depends)"
done
field Depends | grep -Eq "(^|, )libc6 \(>= " || no "Depends lacks a versioned libc6: $(field Depends)"
field Maintainer | grep -Eq '^[^<]+ <[^@ ]+@[^> ]+>$' || no "Maintainer is not Name <address>"
[ "$(field Description | wc -l)" -gt 2 ] || no "no long description"
members=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | tr '\n' ' ')
[ "$members" = "./usr/bin/askyn ./usr/bin/tellok ./usr/share/doc/askyn-tellok/changelog.gz ./usr/share/doc/askyn-tellok/copyright ./usr/share/man/man1/askyn.1.gz ./usr/share/man/man1/tellok.1.gz " ] ||
  no "package members: $members"
dpkg-deb -c "$deb" | awk -v t="$when" '$2 != "root/root" || $4 " " $5 != t { bad = 1 } END { exit bad }' ||
  no "package members not all root's with the time $when"
for t in askyn tellok; do
  zcat "$tmp/deb/usr/share/man/man1/$t.1.gz" | head -1 | grep -q "\"$t $version\"" || no "man page of $t does not say $version"
done
grep -q 'askyn and tellok developers' "$tmp/deb/usr/share/doc/askyn-tellok/copyright" &&
  grep -q 'No licence has been granted' "$tmp/deb/usr/share/doc/askyn-tellok/copyright" || no "copyright file lacks the holder or the licence statement"
zcat "$tmp/deb/usr/share/doc/askyn-tellok/changelog.gz" | head -1 | grep -qF "askyn-tellok ($version)" || no "changelog does not start with $version"

# Neither the source folder nor the build folders are in any file.
for f in "$tmp"/zip/*.exe "$tmp"/deb/usr/bin/*; do
  grep -aqF -e "$src" -e /twins/ "$f" && no "$f holds a build path"
done

[ $fail -eq 0 ] && echo "ok: $dist"
exit $fail
