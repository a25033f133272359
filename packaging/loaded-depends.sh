#!/bin/sh
# The Depends entries for the libraries the tools load themselves, which
# dpkg-shlibdeps cannot see in them: for each soname, the dependency that the
# shlibs file of the package holding it gives, as dpkg-shlibdeps would.
#   loaded-depends.sh SONAME...
set -eu
arch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
entries=
for so; do
  package=$(dpkg -S "/usr/lib/$arch/$so" "/lib/$arch/$so" 2>/dev/null | head -n 1 | cut -d: -f1)
  [ -n "$package" ] || { echo "no package holds $so" >&2; exit 1; }
  shlibs=$(dpkg-query --control-path "$package" shlibs)
  entry=$(awk -v name="${so%.so.*}" -v version="${so##*.so.}" \
    '$1 == name && $2 == version { $1 = ""; $2 = ""; sub(/^ +/, ""); print; exit }' "$shlibs")
  [ -n "$entry" ] || { echo "no shlibs entry for $so in $package" >&2; exit 1; }
  entries=${entries:+$entries, }$entry
done
printf '%s\n' "$entries"
