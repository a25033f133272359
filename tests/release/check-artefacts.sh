#!/usr/bin/env bash
# Checks what a release left in dist/: the checksums, the zip for Windows and
# the Debian package, their members, owners, times and versions, and that no
# build path got into them.
#   check-artefacts.sh DIST VERSION EPOCH SOURCE
# A tool that fails (unzip, objdump, strings, dpkg-deb) fails its check: every
# pipe is checked whole. The tools' output is read untranslated and in UTC,
# whatever the caller's locale and time zone.
set -uo pipefail
export LC_ALL=C TZ=UTC
dist=$1 version=$2 epoch=$3 src=$4
zip=askyn-tellok-$version-win32.zip deb=askyn-tellok_${version}_amd64.deb
fail=0
no() { echo "FAILED: $*"; fail=1; }
tmp=$(mktemp -d) && trap 'rm -rf "$tmp"' EXIT
cd "$dist" || exit 1

# SHA256SUMS covers every other file in dist/, and they match.
files=$(ls | grep -vx -e SHA256SUMS -e SHA256SUMS.asc | sort) && listed=$(awk '{print $2}' SHA256SUMS | sort) &&
  [ "$files" = "$listed" ] || no "SHA256SUMS does not list exactly the files of dist/"
sha256sum --quiet -c SHA256SUMS || no "dist/SHA256SUMS does not match"
# A signed release: the signature holds, with a key of the caller's keyring.
if [ -e SHA256SUMS.asc ]; then
  gpg --batch --verify SHA256SUMS.asc SHA256SUMS 2>/dev/null || no "SHA256SUMS.asc is not a good signature of SHA256SUMS"
fi
when=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M')

# The zip: its members in order, each with the release's time.
zipped=$(unzip -Z1 "$zip" | tr '\n' ' ') && [ "$zipped" = "askyn.exe tellok.exe README.txt SHA256SUMS " ] || no "zip members: $zipped"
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
# lintian's informational and pedantic tags too, for the hardening ones.
# It runs as root here for the sake of the build, not to read the package.
# lintian leaves a temporary file of its own behind: in this check's folder.
lintian=$(TMPDIR=$tmp lintian --allow-root -I --pedantic --fail-on error,warning "$deb" 2>&1) ||
  no "lintian finds fault with $deb: $lintian"
grep -E ' (hardening-[a-z-]+|binary-has-unneeded-section) ' <<<"$lintian" && no "the packaged programs are not hardened as Debian builds them"
# Nothing below means anything without the unpacked package.
dpkg-deb -x "$deb" "$tmp/deb" || { no "cannot unpack $deb"; exit 1; }
dpkg-deb -f "$deb" >/dev/null || { no "dpkg-deb cannot read the fields of $deb"; exit 1; }
field() { dpkg-deb -f "$deb" "$1"; }
# has FIELD PACKAGE [VERSIONED]: whether the field names the package (with a
# version when asked), alone or as an alternative.
has() {
  local entries
  entries=$(field "$1" | tr ',|' '\n\n' | sed 's/^ *//') || return 1
  if [ -n "${3:-}" ]; then grep -Eq "^$2 \((>=|>>) " <<<"$entries"; else grep -qxF "$2" <<<"$(awk '{print $1}' <<<"$entries")"; fi
}
[ "$(field Package)" = askyn-tellok ] || no "package name $(field Package)"
[ "$(field Version)" = "$version" ] || no "package version $(field Version)"
[ "$(field Architecture)" = amd64 ] || no "architecture $(field Architecture)"
# owner SONAME: the package of this machine that holds the library.
owner() {
  dpkg -S "/usr/lib/x86_64-linux-gnu/$1" "/lib/x86_64-linux-gnu/$1" 2>/dev/null | head -n 1 | cut -d: -f1
}
# Every library the packaged programs load comes from a package in Depends
# (dpkg-shlibdeps's work), and the C library with the version its symbols need.
needed=$(objdump -p "$tmp/deb/usr/bin/askyn" "$tmp/deb/usr/bin/tellok" | awk '$1 == "NEEDED" {print $2}' | sort -u) ||
  no "objdump cannot read the packaged programs"
[ -n "$needed" ] || no "the packaged programs need no library"
for so in $needed; do
  package=$(owner "$so")
  [ -n "$package" ] || { no "no package holds $so"; continue; }
  has Depends "$package" || no "Depends lacks $package, which holds $so: $(field Depends)"
done
# So does every library they load themselves, named in them (the needed ones
# are named there too), with the version its shlibs file asks for; libdbus
# only serves screen readers, where there is a session bus, and without the
# Wayland libraries the box goes to the X display: those are recommended.
named=$(strings -a "$tmp/deb/usr/bin/askyn" "$tmp/deb/usr/bin/tellok") || no "strings cannot read the packaged programs"
# A name may follow a printable byte of the data before it in one string
# ("?libXrandr.so.2"): it is the string's end that is the name.
loaded=$(grep -oE 'lib[A-Za-z0-9_+-]+\.so\.[0-9]+$' <<<"$named" | grep -vxF -e "$needed" | sort -u)
[ -n "$loaded" ] || no "the packaged programs name no library they load themselves"
# asked SONAME PACKAGE: what the package's shlibs file asks of the programs
# that use the library: "libx11-6 (>= 2:1.6.0)", or a bare "libxrender1".
asked() {
  dpkg-query --control-show "$2:amd64" shlibs 2>/dev/null |
    awk -v name="${1%.so.*}" -v version="${1##*.so.}" '$1 == name && $2 == version { print; exit }'
}
for so in $loaded; do
  package=$(owner "$so")
  [ -n "$package" ] || { no "no package holds $so, which the programs load"; continue; }
  entry=$(asked "$so" "$package")
  [ -n "$entry" ] || { no "no shlibs entry for $so in $package"; continue; }
  versioned=
  [[ $entry == *"("* ]] && versioned="a versioned "
  if [ "$so" = libdbus-1.so.3 ] || [ "$so" = libwayland-client.so.0 ] || [ "$so" = libwayland-cursor.so.0 ]; then
    has Recommends "$package" "$versioned" || no "Recommends lacks $versioned$package, which holds $so: $(field Recommends)"
  else
    has Depends "$package" "$versioned" || no "Depends lacks $versioned$package, which holds $so: $(field Depends)"
  fi
done
for so in libdbus-1.so.3 libwayland-client.so.0 libwayland-cursor.so.0; do
  grep -qxF "$so" <<<"$loaded" || no "the programs no longer name $so: is its Recommends still true?"
done
# The fonts of the scripts the box draws beyond Latin, Greek and Cyrillic.
for package in fonts-noto-cjk fonts-noto-color-emoji; do
  has Recommends "$package" || has Suggests "$package" || no "neither Recommends nor Suggests names $package"
done
has Depends libc6 versioned || no "Depends lacks a versioned libc6: $(field Depends)"
field Maintainer | grep -Eq '^[^<]+ <[^@ ]+@[^> ]+>$' || no "Maintainer is not Name <address>"
[ "$(field Description | wc -l)" -gt 2 ] || no "no long description"
listing=$(dpkg-deb -c "$deb") || no "dpkg-deb cannot list $deb"
members=$(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | tr '\n' ' ')
[ "$members" = "./usr/bin/askyn ./usr/bin/tellok ./usr/share/doc/askyn-tellok/changelog.gz ./usr/share/doc/askyn-tellok/copyright ./usr/share/man/man1/askyn.1.gz ./usr/share/man/man1/tellok.1.gz " ] ||
  no "package members: $members"
awk -v t="$when" '$2 != "root/root" || $4 " " $5 != t { bad = 1 } END { exit bad }' <<<"$listing" ||
  no "package members not all root's with the time $when"
for t in askyn tellok; do
  page=$(zcat "$tmp/deb/usr/share/man/man1/$t.1.gz") && [[ "$(sed -n 1p <<<"$page")" == *"\"$t $version\""* ]] ||
    no "man page of $t does not say $version"
done
grep -q 'askyn and tellok developers' "$tmp/deb/usr/share/doc/askyn-tellok/copyright" &&
  grep -q 'No licence has been granted' "$tmp/deb/usr/share/doc/askyn-tellok/copyright" || no "copyright file lacks the holder or the licence statement"
changes=$(zcat "$tmp/deb/usr/share/doc/askyn-tellok/changelog.gz") && [[ "$(sed -n 1p <<<"$changes")" == "askyn-tellok ($version)"* ]] || no "changelog does not start with $version"

# Neither the source folder nor the build folders are in any file.
for f in "$tmp"/zip/*.exe "$tmp"/deb/usr/bin/*; do
  grep -aqF -e "$src" -e /twins/ "$f" && no "$f holds a build path"
done

[ $fail -eq 0 ] && echo "ok: $dist"
exit $fail
