#!/usr/bin/env bash
# Start-up of the native askyn box against xmessage and zenity, under an Xvfb
# of its own: milliseconds from exec to the box window mapped and to its first
# drawing, and peak resident memory, as medians over RUNS runs (default 25).
# Then, for Latin, Cyrillic and Hebrew/Arabic text, the box against its floor:
# a bare Xlib+Xft window drawing the same text (bench_floor), a run of each in
# turn in one loop so that both see the same machine.
# Not a test: it prints figures. Builds the linux preset first if needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-25}
export LC_ALL=C.UTF-8

# What it measures with, installed only when missing.
missing=()
for p in time x11-utils zenity xvfb; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

build=$root/build/linux
[ -x "$build/askyn/askyn" ] && [ -x "$build/tests/x11/x11_probe" ] && [ -x "$build/tests/bench/bench_floor" ] ||
  { cmake --preset linux >/dev/null && cmake --build --preset linux >/dev/null; }
askyn=$build/askyn/askyn
probe=$build/tests/x11/x11_probe
floor=$build/tests/bench/bench_floor

work=$(mktemp -d)
. "$root/scripts/lib/xvfb.sh"
. "$root/scripts/lib/session-bus.sh"
cleanup() {
  xvfb_stop
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
xvfb_start "$work" 1280x1024x24
# No accessibility bus or portal to wait for in a bare X session.
export NO_AT_BRIDGE=1 GTK_A11Y=none

text="Proceed with the change? Удалить файл?"
median() { sort -n | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# launch NAME FILE COMMAND...: one launch under the probe. Its "mapped drawn"
# line (ms) goes to FILE; a launch that failed goes by NAME to the list of
# failures instead, so that no median counts it.
: >"$work/failed"
launch() {
  local name=$1 file=$2 line
  shift 2
  if line=$(timeout 15 "$probe" launch "$@" 2>/dev/null); then
    echo "$line" >>"$file"
  else
    echo "$name" >>"$work/failed"
  fi
}

# measure NAME COMMAND...: prints "NAME mapped drawn rss" (ms, ms, KiB).
measure() {
  local name=$1
  shift
  : >"$work/times"
  : >"$work/rss"
  "$@" >/dev/null 2>&1 & sleep 1; kill $! 2>/dev/null; wait $! 2>/dev/null || true # warm the caches
  for _ in $(seq "$runs"); do
    launch "$name" "$work/times" "$@"
  done
  for _ in $(seq "$runs"); do
    # Up long enough to have drawn; the peak is what counts.
    /usr/bin/time -f %M -o "$work/one" timeout -s TERM 1.5 "$@" >/dev/null 2>&1 || true
    tail -n 1 "$work/one" >>"$work/rss"
  done
  echo "$name $(cut -d' ' -f1 "$work/times" | median) $(cut -d' ' -f2 "$work/times" | median) $(median <"$work/rss")"
}

{
  measure askyn "$askyn" "$text"
  measure xmessage xmessage -center -buttons Yes:0,No:1 "$text"
  measure zenity zenity --question --title=Сообщение "--text=$text"
} >"$work/results"

# askyn and a screen reader's bus, in a session whose accessibility bus runs
# with assistive technology off, then on: a run that sees the session bus
# and one that does not (env -u) in turn, so that both meet the same machine
# and the same bus processes; both go through env.
# bus_pair STATUS: prints "STATUS with-drawn without-drawn with-rss without-rss".
bus_pair() {
  : >"$work/bus-with"
  : >"$work/bus-without"
  : >"$work/bus-rss-with"
  : >"$work/bus-rss-without"
  for _ in $(seq "$runs"); do
    launch "askyn with the session bus" "$work/bus-with" env "$askyn" "$text"
    launch "askyn without the session bus" "$work/bus-without" env -u DBUS_SESSION_BUS_ADDRESS "$askyn" "$text"
  done
  for _ in $(seq "$rss_runs"); do
    /usr/bin/time -f %M -o "$work/one" timeout -s TERM 1.5 env "$askyn" "$text" >/dev/null 2>&1 || true
    tail -n 1 "$work/one" >>"$work/bus-rss-with"
    /usr/bin/time -f %M -o "$work/one" timeout -s TERM 1.5 env -u DBUS_SESSION_BUS_ADDRESS "$askyn" "$text" \
      >/dev/null 2>&1 || true
    tail -n 1 "$work/one" >>"$work/bus-rss-without"
  done
  echo "$1 $(cut -d' ' -f2 "$work/bus-with" | median) $(cut -d' ' -f2 "$work/bus-without" | median)" \
    "$(median <"$work/bus-rss-with") $(median <"$work/bus-rss-without")"
}
rss_runs=${RSS_RUNS:-5}
export askyn text runs rss_runs work probe
export -f bus_pair median launch
: >"$work/a11y"
for status in off on; do
  mkdir -p -m 700 "$work/runtime"
  XDG_RUNTIME_DIR=$work/runtime GSETTINGS_BACKEND=memory timeout 900 \
    dbus-run-session --config-file="$(session_bus_config "$work")" -- bash -c '
    . "$1/scripts/lib/a11y-bus.sh"
    a11y_bus_start "$2" || exit 1
    bus_pair "$2"
    a11y_bus_stop' _ "$root" "$status" >>"$work/a11y" 2>/dev/null || echo "$status -1 -1 0 0" >>"$work/a11y"
done
# pair NAME TEXT: askyn and the floor with TEXT, a run of each in turn;
# prints "NAME askyn-drawn floor-drawn askyn-rss floor-rss" (ms, ms, KiB, KiB).
pair() {
  local name=$1 text=$2 tool
  for tool in askyn floor; do
    : >"$work/drawn-$tool"
    : >"$work/rss-$tool"
    "${!tool}" "$text" >/dev/null 2>&1 & sleep 1; kill $! 2>/dev/null; wait $! 2>/dev/null || true # warm the caches
  done
  for _ in $(seq "$runs"); do
    for tool in askyn floor; do
      launch "$tool with $name text" "$work/drawn-$tool" "${!tool}" "$text"
    done
  done
  for _ in $(seq "$rss_runs"); do
    for tool in askyn floor; do
      /usr/bin/time -f %M -o "$work/one" timeout -s TERM 1.5 "${!tool}" "$text" >/dev/null 2>&1 || true
      tail -n 1 "$work/one" >>"$work/rss-$tool"
    done
  done
  echo "$name $(cut -d' ' -f2 "$work/drawn-askyn" | median) $(cut -d' ' -f2 "$work/drawn-floor" | median)" \
    "$(median <"$work/rss-askyn") $(median <"$work/rss-floor")"
}
{
  pair latin "Proceed with the change? The old backups will be deleted for good."
  pair cyrillic "Продолжить изменение? Старые резервные копии будут удалены навсегда."
  pair hebrew+arabic "להמשיך בשינוי? הגיבויים הישנים יימחקו. هل تريد المتابعة؟ ستحذف النسخ القديمة."
} >"$work/floor"

echo "medians of $runs runs, display $DISPLAY"
printf '%-10s %14s %14s %14s\n' tool "exec→mapped" "exec→drawn" "peak RSS"
while read -r name mapped drawn rss; do
  printf '%-10s %11s ms %11s ms %10.1f MiB\n' "$name" "$mapped" "$drawn" "$(echo "$rss" | awk '{print $1 / 1024}')"
done <"$work/results"
read -r _ amap adraw arss < <(grep '^askyn ' "$work/results")
grep -v '^askyn ' "$work/results" | while read -r name mapped drawn rss; do
  awk -v n="$name" -v m="$mapped" -v d="$drawn" -v r="$rss" -v am="$amap" -v ad="$adraw" -v ar="$arss" \
    'BEGIN {printf "askyn vs %-9s %.1fx as fast to map, %.1fx as fast to draw, %.2fx the peak RSS\n", n, m / am, d / ad, ar / r}'
done

echo
echo "askyn and the accessibility bus: medians of $runs runs in turn with the session bus and without, peak RSS of $rss_runs"
printf '%-22s %15s %15s %11s %15s %15s\n' "assistive technology" "with bus" "without" difference "RSS with bus" "RSS without"
while read -r status with without rwith rwithout; do
  awk -v s="$status" -v a="$with" -v b="$without" -v ra="$rwith" -v rb="$rwithout" \
    'BEGIN {printf "%-22s %12.2f ms %12.2f ms %+8.2f ms %11.1f MiB %11.1f MiB\n", s, a, b, a - b, ra / 1024, rb / 1024}'
done <"$work/a11y"
echo
echo "askyn against its floor (bare Xlib+Xft, the same text): medians of $runs runs in turn, peak RSS of $rss_runs"
printf '%-14s %17s %17s %7s %15s %15s\n' text "askyn exec→drawn" "floor exec→drawn" ratio "askyn peak RSS" "floor peak RSS"
while read -r name adrawn fdrawn arss frss; do
  awk -v n="$name" -v a="$adrawn" -v f="$fdrawn" -v ar="$arss" -v fr="$frss" \
    'BEGIN {printf "%-14s %14.2f ms %14.2f ms %6.2fx %11.1f MiB %11.1f MiB\n", n, a, f, a / f, ar / 1024, fr / 1024}'
done <"$work/floor"
if [ -s "$work/failed" ]; then
  echo
  echo "launches that failed, left out of the medians:"
  sort "$work/failed" | uniq -c
fi
