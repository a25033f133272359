#!/usr/bin/env bash
# Start-up of the native askyn's Wayland box against its floor (a bare wl_shm
# client drawing one line with FreeType, tests/bench/wl_floor.cpp), on a
# headless sway of its own: milliseconds from exec to the first committed
# buffer, as sway's protocol log shows it, and peak resident memory (VmHWM),
# as medians over RUNS runs (default 25), a run of each in turn so that both
# see the same machine. Not a test: it prints figures. Builds the linux preset
# first if needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-25}
export LC_ALL=C.UTF-8

build=$root/build/linux
[ -x "$build/askyn/askyn" ] && [ -x "$build/tests/bench/wl_floor" ] && [ -x "$build/tests/bench/wl_launch" ] ||
  { cmake --preset linux >/dev/null && cmake --build --preset linux >/dev/null; }
askyn=$build/askyn/askyn
floor=$build/tests/bench/wl_floor
launch=$build/tests/bench/wl_launch

work=$(mktemp -d)
. "$root/tests/wayland/lib/compositor.sh"
cleanup() {
  compositor_stop
  rm -rf "$work"
}
trap cleanup EXIT
unset DISPLAY
SWAY_PROTOCOL_LOG=$work/protocol sway_start "$work"

median() { sort -n | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# pair NAME TEXT: prints "NAME askyn-ms floor-ms askyn-KiB floor-KiB failures".
pair() {
  local name=$1 text=$2 tool failed=0 line
  for tool in askyn floor; do
    : >"$work/$tool"
    "$launch" "$work/protocol" "${!tool}" "$text" >/dev/null || true # warm the caches
  done
  for _ in $(seq "$runs"); do
    for tool in askyn floor; do
      if line=$("$launch" "$work/protocol" "${!tool}" "$text"); then
        echo "$line" >>"$work/$tool"
      else
        failed=$((failed + 1))
      fi
    done
  done
  echo "$name $(cut -d' ' -f1 "$work/askyn" | median) $(cut -d' ' -f1 "$work/floor" | median)" \
    "$(cut -d' ' -f2 "$work/askyn" | median) $(cut -d' ' -f2 "$work/floor" | median) $failed"
}
{
  pair latin "Proceed with the change? The old backups will be deleted for good."
  pair cyrillic "Продолжить изменение? Старые резервные копии будут удалены навсегда."
} >"$work/results"

echo "askyn's Wayland box against its floor (bare wl_shm + FreeType, the same text) on headless sway:"
echo "medians of $runs runs in turn"
printf '%-10s %23s %23s %7s %15s %15s %9s\n' text "askyn exec→committed" "floor exec→committed" ratio \
  "askyn peak RSS" "floor peak RSS" failed
while read -r name a f ar fr failed; do
  awk -v n="$name" -v a="$a" -v f="$f" -v ar="$ar" -v fr="$fr" -v x="$failed" \
    'BEGIN {printf "%-10s %20.2f ms %20.2f ms %6.2fx %11.1f MiB %11.1f MiB %9d\n", n, a, f, a / f, ar / 1024, fr / 1024, x}'
done <"$work/results"
