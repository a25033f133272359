#!/usr/bin/env bash
# Photographs the native askyn box at 96 and 192 dpi for the README, each on
# a private Xvfb, into docs/askyn-96dpi.png and docs/askyn-192dpi.png, and
# in its dark look at 96 dpi into docs/askyn-dark-96dpi.png.
#   screenshots.sh [QUESTION]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
question=${1:-Delete the old backups? They take 3.2 GB and are more than 30 days old.}
bash "$root/scripts/install-deps.sh"
cmake --preset linux -S "$root" >/dev/null
cmake --build --preset linux --target askyn >/dev/null
askyn=$root/build/linux/askyn/askyn
work=$(mktemp -d)
. "$root/scripts/lib/xvfb.sh"
askyn_pid=
trap '[ -n "$askyn_pid" ] && kill "$askyn_pid" 2>/dev/null; xvfb_stop; rm -rf "$work"' EXIT
mkdir -p "$root/docs"
for shot in 96 192 dark-96; do
  dpi=${shot#dark-}
  # -noreset keeps the resource set below once xrdb has gone.
  xvfb_start "$work" 2048x1536x24 -noreset
  echo "Xft.dpi: $dpi" | xrdb -merge
  [ "$shot" = "$dpi" ] || echo "askyn.colorScheme: dark" | xrdb -merge
  "$askyn" "$question" >/dev/null &
  askyn_pid=$!
  window=$(timeout 10 xdotool search --sync --onlyvisible --classname askyn | head -n 1)
  sleep 0.3 # let the box draw itself before the picture
  import -window "$window" "$root/docs/askyn-${shot}dpi.png"
  kill "$askyn_pid"
  wait "$askyn_pid" 2>/dev/null || true
  askyn_pid=
  xvfb_stop
done
echo "docs/askyn-96dpi.png, docs/askyn-192dpi.png and docs/askyn-dark-96dpi.png"
