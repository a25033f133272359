#!/usr/bin/env bash
# Configures and builds the Windows executables and the end-to-end driver
# from SOURCE into DIR, quietly; extra arguments go to the configure step.
#   build-windows.sh SOURCE TOOLCHAIN DIR [CMAKE-ARGS...]
set -euo pipefail
src=$1 toolchain=$2 dir=$3
shift 3
cmake -S "$src" -B "$dir" --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=MinSizeRel "$@" >"$dir.log" 2>&1 &&
  cmake --build "$dir" -j 4 --target askyn tellok e2e_driver >>"$dir.log" 2>&1 ||
  { cat "$dir.log"; exit 1; }
