#!/usr/bin/env bash
# One end-to-end case of the Wayland box, under a headless compositor of its
# own (sway, or weston where it says so), with DISPLAY unset:
#   run-case.sh ASKYN TELLOK KEYBOARD POINTER CASE [ARG...]
# Every wait is bounded; the trap takes down what the case started. A box
# that does not come up fails the case; so does a compositor that does not.
set -u

askyn=$1 tellok=$2 keyboard=$3 pointer=$4 name=$5
shift 5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
tool_pid=
keyboard_pid=
pointer_pid=
xvfb_pid=
unset DISPLAY

. "$here/lib/compositor.sh"

cleanup() {
  [ -n "$tool_pid" ] && kill -9 "$tool_pid" 2>/dev/null
  [ -n "$keyboard_pid" ] && kill -9 "$keyboard_pid" 2>/dev/null
  [ -n "$pointer_pid" ] && kill -9 "$pointer_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill -9 "$xvfb_pid" 2>/dev/null
  compositor_stop
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL [$name]: $*" >&2
  [ -s "$work/err" ] && { echo "--- stderr of the tool:" >&2; head -c 4000 "$work/err" >&2; }
  exit 1
}

program() {
  case $1 in
    askyn) echo "$askyn" ;;
    tellok) echo "$tellok" ;;
  esac
}

# start TOOL ARG...: the tool in the background, its output in $work/out and
# its standard error in $work/err. setsid: no controlling terminal, so that a
# tool that falls back to the terminal box cannot wait on one.
start() {
  local tool=$1
  shift
  setsid "$(program "$tool")" "$@" >"$work/out" 2>"$work/err" </dev/null &
  tool_pid=$!
}

running() {
  kill -0 "$tool_pid" 2>/dev/null
}

start_sway() {
  sway_start "$work" || fail "sway did not start"
}

# helper NAME PROGRAM ARG...: an input helper reading commands from a FIFO on
# descriptor 7 (keyboard) or 8 (pointer), once it says it is ready.
helper() {
  local kind=$1 fd
  shift
  mkfifo "$work/$kind.in"
  "$@" <"$work/$kind.in" >"$work/$kind.out" 2>"$work/$kind.err" &
  eval "${kind}_pid=\$!"
  if [ "$kind" = keyboard ]; then exec 7>"$work/$kind.in"; else exec 8>"$work/$kind.in"; fi
  for _ in $(seq 200); do
    grep -q '^ready$' "$work/$kind.out" 2>/dev/null && return 0
    kill -0 "$(eval echo "\$${kind}_pid")" 2>/dev/null || break
    sleep 0.025
  done
  fail "the virtual $kind did not start: $(cat "$work/$kind.err")"
}

# send keyboard|pointer COMMAND: returns once the helper says the compositor has it.
send() {
  local kind=$1 before
  before=$(grep -c '^ok$' "$work/$kind.out")
  if [ "$kind" = keyboard ]; then echo "$2" >&7; else echo "$2" >&8; fi
  for _ in $(seq 200); do
    [ "$(grep -c '^ok$' "$work/$kind.out")" -gt "$before" ] && return 0
    sleep 0.025
  done
  fail "the virtual $kind did not take \"$2\": $(cat "$work/$kind.err")"
}

# Both devices exist before the box maps: sway gives a keyboard that comes
# later no keys for a window already there.
devices() {
  helper keyboard "$keyboard" "${1:-us}"
  helper pointer "$pointer"
}

# find_box TOOL: waits for the tool's window in sway's tree, focused, and sets
# WIN_* (its content), RECT_*, FLOATING, FOCUSED, OUTPUT, NAME.
find_box() {
  local _
  for _ in $(seq 400); do # 10 s
    if eval "$(swaymsg -t get_tree 2>/dev/null | python3 "$here/lib/sway-tree.py" window "$1")" 2>/dev/null &&
      [ "${FOCUSED:-0}" = 1 ]; then
      return 0
    fi
    running || fail "the tool ended without a box in sway's tree (status and output: $(wait "$tool_pid"; echo $?) $(od -c "$work/out" | head -n 2))"
    sleep 0.025
  done
  fail "no focused window of app_id $1 in sway's tree within 10 s"
}

layout() {
  eval "$(swaymsg -t get_outputs | python3 "$here/lib/sway-tree.py" layout)" || fail "no outputs"
}

# button_point yes|no|ok|outside: that point of the box in layout pixels,
# the buttons found in a screenshot by their faces (the default one blue).
button_point() {
  if [ "$1" = outside ]; then
    echo $((WIN_X + 5)) $((WIN_Y + 5))
    return 0
  fi
  layout
  # The pointer off the box, so that no face is the hovered one.
  send pointer "move 0 0 $LAYOUT_W $LAYOUT_H"
  sleep 0.1
  grim -g "$WIN_X,$WIN_Y ${WIN_W}x$WIN_H" -t ppm "$work/buttons.ppm" || fail "grim"
  python3 "$here/lib/picture.py" buttons "$work/buttons.ppm" >"$work/buttons" || fail "no default button in the box"
  local role=default
  [ "$1" = no ] && role=other
  local line
  line=$(grep "^$role " "$work/buttons") || fail "no $1 button in the box: $(cat "$work/buttons")"
  read -r _ x y <<<"$line"
  echo $((WIN_X + x)) $((WIN_Y + y))
}

# steps STEP...: key:CODE down:CODE up:CODE group:N (the keyboard, evdev
# codes), press:BUTTON release:BUTTON (the pointer, on yes, no, ok or
# outside), still (the box is still up a moment later).
steps() {
  local step point
  for step in "$@"; do
    case $step in
      key:* | down:* | up:* | group:*) send keyboard "${step%%:*} ${step#*:}" ;;
      press:* | release:*)
        point=$(button_point "${step#*:}") || exit 1
        layout
        send pointer "move $point $LAYOUT_W $LAYOUT_H"
        if [ "${step%%:*}" = press ]; then send pointer down; else send pointer up; fi
        ;;
      still)
        sleep 0.3
        running || fail "the box closed before the steps after it"
        ;;
      *) fail "no step $step" ;;
    esac
  done
}

# wait_exit SECONDS: the tool must end in time and with status 0.
wait_exit() {
  for _ in $(seq $(($1 * 40))); do
    running || break
    sleep 0.025
  done
  running && fail "the tool did not end within $1 s"
  wait "$tool_pid"
  local status=$?
  tool_pid=
  [ "$status" -eq 0 ] || fail "exit status $status"
}

# expect_output yes|none: "1\n" exactly, or nothing at all; and nothing on
# standard error, in every case.
expect_output() {
  if [ "$1" = yes ]; then
    printf '1\n' | cmp -s - "$work/out" || fail "expected exactly \"1\\n\", got: $(od -c "$work/out" | head -n 3)"
  else
    [ -s "$work/out" ] && fail "expected nothing, got: $(od -c "$work/out" | head -n 3)"
  fi
  [ -s "$work/err" ] && fail "something on standard error"
  return 0
}

# make_locale NAME: LC_ALL=NAME works, made in the case's own folder (LOCPATH)
# when the system lacks it.
make_locale() {
  [ "$(LC_ALL=$1 locale charmap 2>/dev/null)" = "${1#*.}" ] && return 0
  mkdir -p "$work/locale"
  localedef -i "${1%%.*}" -f "${1#*.}" "$work/locale/$1" >/dev/null 2>&1 || [ -d "$work/locale/$1" ] ||
    fail "cannot make locale $1"
  export LOCPATH=$work/locale
}

case $name in
  keys)
    # keys TOOL OUTPUT STEP...: keys (us layout) and clicks, then the answer.
    tool=$1 output=$2
    shift 2
    start_sway
    devices us
    start "$tool" Keys on Wayland.
    find_box "$tool"
    steps "$@"
    wait_exit 3
    expect_output "$output"
    ;;

  layout)
    # layout LAYOUTS LC_ALL TOOL OUTPUT STEP...: the keyboard of those
    # layouts, its group switched by the steps.
    layouts=$1 locale=$2 tool=$3 output=$4
    shift 4
    make_locale "$locale"
    export LC_ALL=$locale
    start_sway
    devices "$layouts"
    start "$tool" Layouts on Wayland.
    find_box "$tool"
    steps "$@"
    wait_exit 3
    expect_output "$output"
    ;;

  *)
    fail "unknown case"
    ;;
esac
exit 0
