#!/usr/bin/env bash
# Installs what is missing, builds the Windows tools and asks a question with
# askyn.exe under Wine, then prints the bytes it wrote. With a display the box
# waits for you; without one it is shown on a private Xvfb, photographed, and
# answered with Return.
#   demo.sh [QUESTION]           askyn.exe under Wine
#   demo.sh --linux [QUESTION]   the native askyn
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" = --inside ]; then
  # Runs inside the sandbox: $2 askyn.exe, $3 the question, $4 the screenshot.
  exe=$2 question=$3 shot=$4
  out=$SANDBOX_DIR/answer
  read -r -a words <<<"$question" # as separate words, so wine adds no quotes
  wine "$exe" "${words[@]}" >"$out" &
  wine_pid=$!
  if [ "${DEMO_HEADLESS:-}" = 1 ]; then
    window=$(timeout 30 xdotool search --sync --onlyvisible --classname askyn.exe | head -n1)
    sleep 0.5 # let the box draw itself before the picture
    import -window root "$shot"
    xdotool windowfocus --sync "$window" key Return
  fi
  timeout 600 tail --pid="$wine_pid" -f /dev/null || kill "$wine_pid"
  wait "$wine_pid" || true
  cat "$out"
  exit 0
fi

has_display() { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }

if [ "${1:-}" = --linux ]; then
  question=${2:-Proceed with the demo?}
  bash "$root/scripts/install-deps.sh" linux display
  cmake --preset linux -S "$root" >/dev/null
  cmake --build --preset linux --target askyn >/dev/null
  askyn=$root/build/linux/askyn/askyn
  shot=$root/build/linux/askyn-box.png
  if has_display; then
    echo "askyn is asking on your display: $question" >&2
    answer=$("$askyn" "$question" | od -An -c)
  else
    work=$(mktemp -d)
    . "$root/scripts/lib/xvfb.sh"
    trap 'xvfb_stop; rm -rf "$work"' EXIT
    xvfb_start "$work" 1280x1024x24
    "$askyn" "$question" >"$work/answer" &
    askyn_pid=$!
    timeout 10 xdotool search --sync --onlyvisible --classname askyn >/dev/null
    sleep 0.2 # let the box draw itself before the picture
    import -window root "$shot"
    xdotool key Return
    timeout 10 tail --pid="$askyn_pid" -f /dev/null || kill "$askyn_pid"
    wait "$askyn_pid" || true
    answer=$(od -An -c <"$work/answer")
    echo "No display: the box was shown on a private Xvfb and answered with Return."
    echo "Screenshot of the box: $shot"
  fi
  echo "askyn wrote:${answer:- nothing (the answer was No)}"
  exit 0
fi

question=${1:-Proceed with the demo?}
bash "$root/scripts/install-deps.sh" windows display
cmake --preset windows -S "$root" >/dev/null
cmake --build --preset windows >/dev/null
cd "$root"
exe=$root/build/windows/askyn/askyn.exe
shot=$root/build/windows/askyn-box.png
if has_display; then
  echo "askyn.exe is asking on your display: $question" >&2
  mode=(SANDBOX_DISPLAY=inherit)
else
  mode=(DEMO_HEADLESS=1)
fi
# The caption is Windows-1251, so ask in a Russian locale to see it read right.
answer=$(env "${mode[@]}" SANDBOX_LOCALE=ru_RU.UTF-8 \
  "$root/scripts/wine-sandbox.sh" --exec bash "$root/scripts/demo.sh" --inside "$exe" "$question" "$shot" | od -An -c)
if [ "${mode[0]}" = DEMO_HEADLESS=1 ]; then
  echo "No display: the box was shown on a private Xvfb and answered with Return."
  echo "Screenshot of the box: $shot"
fi
echo "askyn.exe wrote:${answer:- nothing (the answer was No)}"
