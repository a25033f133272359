#!/usr/bin/env bash
# Builds a release twice, in two folders and a second apart, checks that both
# give the same bytes, and leaves the artefacts and their checksums in DIST.
#   release.sh SOURCE WORK DIST VERSION     (SOURCE_DATE_EPOCH in the environment)
# RELEASE_GPG_KEY, when set, names the gpg key that signs DIST/SHA256SUMS.
set -euo pipefail
src=$1 work=$2 dist=$3 version=$4
: "${SOURCE_DATE_EPOCH:?the release time (seconds since 1970) must be set}"
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C.UTF-8
umask 022
# The builds below are makes of their own, with the machine's cores, or the
# jobs the caller asks for: none is one job of the make that may run this
# (the dist target), which does not share its pool with a custom command.
unset MAKEFLAGS MFLAGS MAKELEVEL
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# A release is of a commit: changes not committed would pass as that commit.
bash "$src/scripts/lib/uncommitted.sh" "$src" ||
  { echo "release: commit the changes first; a release is made from a clean tree" >&2; exit 1; }
name=askyn-tellok
zip_name=$name-$version-win32.zip
deb_name=${name}_${version}_amd64.deb

# The same flags for both builds: dpkg-buildflags maps the folder it runs in.
# Without -g: the package ships stripped programs, and the debug information
# would bring the build folders into the build ID.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g dpkg-buildflags --get "$1"; }
deb_cppflags=$(flags CPPFLAGS) deb_cxxflags=$(flags CXXFLAGS) deb_ldflags=$(flags LDFLAGS)

# build_once DIR: both builds in DIR, the zip and the .deb in DIR/out.
build_once() {
  local dir=$1
  rm -rf "$dir"
  cmake -S "$src" -B "$dir/windows" --toolchain "$src/cmake/i686-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
  cmake --build "$dir/windows" --target askyn tellok
  cmake --install "$dir/windows" --prefix "$dir/stage" >/dev/null

  # The zip: fixed members in a fixed order, with one mode and one time.
  local z=$dir/zip
  mkdir -p "$z" "$dir/out"
  cp "$dir/stage/bin/askyn.exe" "$dir/stage/bin/tellok.exe" "$dir/windows/README.txt" "$z/"
  (cd "$z" && sha256sum askyn.exe tellok.exe README.txt | sed 's/$/\r/' > SHA256SUMS)
  chmod 644 "$z"/*
  touch -d "@$SOURCE_DATE_EPOCH" "$z"/*
  (cd "$z" && zip -X -D -q "$dir/out/$zip_name" askyn.exe tellok.exe README.txt SHA256SUMS)

  # Hardened as Debian builds its packages, with dpkg-buildflags' flags.
  env CXXFLAGS="$deb_cppflags $deb_cxxflags" LDFLAGS="$deb_ldflags" \
    cmake -S "$src" -B "$dir/linux" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ \
    -DCMAKE_STRIP="$src/packaging/strip.sh" -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
  cmake --build "$dir/linux" --target askyn tellok man_pages package_docs
  (cd "$dir/linux" && cpack -G DEB -B "$dir/linux/package" >/dev/null)
  cp "$dir/linux/package/$deb_name" "$dir/out/"
}

build_once "$work/a"
sleep 1
build_once "$work/second-build"

same=0
for f in "$zip_name" "$deb_name"; do
  cmp "$work/a/out/$f" "$work/second-build/out/$f" || { echo "release: $f differs between two builds" >&2; same=1; }
done
for f in askyn.exe tellok.exe; do
  cmp "$work/a/stage/bin/$f" "$work/second-build/stage/bin/$f" || { echo "release: $f differs between two builds" >&2; same=1; }
done
[ $same -eq 0 ] || exit 1

rm -rf "$dist"
mkdir -p "$dist"
cp "$work/a/out/$zip_name" "$work/a/out/$deb_name" "$dist/"
bash "$src/scripts/lib/checksums.sh" "$dist" "$deb_name" "$zip_name"
echo "release $version in $dist:"
(cd "$dist" && ls -l --time-style=+ && cat SHA256SUMS)
