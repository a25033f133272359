#!/usr/bin/env bash
# Installs what is missing, builds both targets and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
# As many jobs as this process may use cores (nproc follows the CPU
# affinity), not a number fixed for some other machine.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
cmake --workflow --preset windows
cmake --workflow --preset linux
# The tools, the unit, fuzz and end-to-end tests again with ASan and UBSan.
cmake --workflow --preset linux-sanitize
# The same native build with g++, whose warnings differ from clang's.
cmake --workflow --preset linux-gcc
# The release: both targets twice, compared, packed and checked (lintian too),
# in a locale whose tools translate their output and a zone where the day is
# another, which the release must not depend on.
TZ=Pacific/Kiritimati LC_ALL=ru_RU.UTF-8 cmake --workflow --preset release
# Once more with TSan, the connecting thread against the main one: last, so
# that a race it finds leaves the other builds checked.
cmake --workflow --preset linux-thread
