#!/usr/bin/env bash
# What asking the desktop's portal for its colour scheme costs the native
# askyn box's start-up: milliseconds from exec to the box mapped and drawn
# (x11_probe launch), medians over RUNS runs (default 15), with no session
# bus, a bus without a portal, a portal that answers and one that never does.
# Not a test: it prints figures. Builds the linux preset first if needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-15}
export LC_ALL=C.UTF-8
build=$root/build/linux
[ -x "$build/askyn/askyn" ] && [ -x "$build/tests/x11/x11_probe" ] ||
  { cmake --preset linux >/dev/null && cmake --build --preset linux >/dev/null; }
askyn=$build/askyn/askyn
probe=$build/tests/x11/x11_probe

work=$(mktemp -d)
. "$root/scripts/lib/xvfb.sh"
. "$root/scripts/lib/session-bus.sh"
bus_pid= portal_pid=
cleanup() {
  [ -n "$portal_pid" ] && kill "$portal_pid" 2>/dev/null
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  xvfb_stop
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
xvfb_start "$work" 1280x1024x24

median() { sort -n | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
measure() {
  : >"$work/times"
  for _ in $(seq "$runs"); do
    timeout 15 "$probe" launch "$askyn" Dark or light? 2>/dev/null >>"$work/times" || true
  done
  printf '%-24s mapped %6s ms  drawn %6s ms  (%s runs)\n' "$1" "$(cut -d' ' -f1 "$work/times" | median)" \
    "$(cut -d' ' -f2 "$work/times" | median)" "$(wc -l <"$work/times")"
}
portal() {
  [ -n "$portal_pid" ] && { kill "$portal_pid"; wait "$portal_pid" 2>/dev/null || true; }
  /usr/bin/python3 "$root/tests/x11/fake-portal.py" "$1" >"$work/portal" 2>&1 &
  portal_pid=$!
  for _ in $(seq 200); do grep -q ready "$work/portal" && break; sleep 0.05; done
}

unset DBUS_SESSION_BUS_ADDRESS
measure "no session bus"
dbus-daemon --config-file="$(session_bus_config "$work")" --nofork --nopidfile --print-address=3 3>"$work/bus" \
  >/dev/null 2>&1 &
bus_pid=$!
for _ in $(seq 100); do [ -s "$work/bus" ] && break; sleep 0.05; done
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
measure "a bus, no portal"
portal 1
measure "a portal that says dark"
portal mute
measure "a mute portal"
