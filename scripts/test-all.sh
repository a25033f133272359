#!/usr/bin/env bash
# Installs what is missing, builds both targets and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
cmake --workflow --preset windows
cmake --workflow --preset linux
# The same native build with g++, whose warnings differ from clang's.
cmake --workflow --preset linux-gcc
# The release: both targets twice, compared, packed and checked (lintian too).
cmake --workflow --preset release
