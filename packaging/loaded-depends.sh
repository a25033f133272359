#!/bin/sh
# The entries of one field (Depends, Recommends, Suggests) for what the tools
# load or use themselves, which dpkg-shlibdeps cannot see in them. Each LINE
# is "Field name": a soname gives the dependency that the shlibs file of the
# package holding it gives, as dpkg-shlibdeps would; anything else is taken
# as a package's name.
#   loaded-depends.sh FIELD LINE...
set -eu
want=$1
shift
arch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
entries=
for line; do
  field=${line%% *} name=${line#* }
  case $field in
  Depends | Recommends | Suggests) ;;
  *) echo "not a field for what the tools load: $line" >&2; exit 1 ;;
  esac
  [ "$field" = "$want" ] || continue
  case $name in
  *.so.*)
    package=$(dpkg -S "/usr/lib/$arch/$name" "/lib/$arch/$name" 2>/dev/null | head -n 1 | sed 's/: .*//')
    [ -n "$package" ] || { echo "no package holds $name" >&2; exit 1; }
    # The package with its architecture (libdbus-1-3:amd64), as Wine brings the i386 one too.
    shlibs=$(dpkg-query --control-path "$package" shlibs)
    entry=$(awk -v name="${name%.so.*}" -v version="${name##*.so.}" \
      '$1 == name && $2 == version { $1 = ""; $2 = ""; sub(/^ +/, ""); print; exit }' "$shlibs")
    [ -n "$entry" ] || { echo "no shlibs entry for $name in $package" >&2; exit 1; } ;;
  *)
    entry=$name ;;
  esac
  entries=${entries:+$entries, }$entry
done
printf '%s\n' "$entries"
