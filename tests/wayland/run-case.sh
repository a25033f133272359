#!/usr/bin/env bash
# One end-to-end case of the Wayland box, under a headless compositor of its
# own (sway, or weston where it says so), with DISPLAY unset:
#   run-case.sh ASKYN TELLOK KEYBOARD POINTER TOKEN CASE [ARG...]
# Every wait is bounded; the trap takes down what the case started. A box
# that does not come up fails the case; so does a compositor that does not.
set -u

askyn=$1 tellok=$2 keyboard=$3 pointer=$4 token_helper=$5 name=$6
shift 6
# For the messages: the case with its arguments.
case_line="$name $*"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
tool_pid=
other_pid=
keyboard_pid=
pointer_pid=
xvfb_pid=
bus_pids=
unset DISPLAY

. "$here/lib/compositor.sh"
. "$here/../lib/tool-end.sh"
. "$here/../lib/x-search.sh"

cleanup() {
  [ -n "$tool_pid" ] && kill -9 "$tool_pid" 2>/dev/null
  [ -n "$other_pid" ] && kill -9 "$other_pid" 2>/dev/null
  [ -n "$keyboard_pid" ] && kill -9 "$keyboard_pid" 2>/dev/null
  [ -n "$pointer_pid" ] && kill -9 "$pointer_pid" 2>/dev/null
  # shellcheck disable=SC2086
  [ -n "$bus_pids" ] && kill -9 $bus_pids 2>/dev/null
  # Asked to end, so that it takes its socket in /tmp/.X11-unix with it.
  [ -n "$xvfb_pid" ] && xvfb_stop
  compositor_stop
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL [$case_line]: $*" >&2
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

# find_box TOOL [unfocused]: waits for the tool's window in sway's tree,
# focused (or, with unfocused, with the focus elsewhere) and settled, and sets
# WIN_* (its content), RECT_*, FLOATING, FOCUSED, OUTPUT, NAME. Settled: the
# same in the tree for three looks 0.1 s apart; on a loaded machine sway has
# moved a new floating window by its title bar's height after it was first
# there.
find_box() {
  local _ tree last= same=0 focused=1
  [ "${2:-}" = unfocused ] && focused=0
  FOCUSED=
  for _ in $(seq 100); do # 10 s
    if tree=$(swaymsg -t get_tree 2>/dev/null | python3 "$here/lib/sway-tree.py" window "$1") && eval "$tree" &&
      [ "${FOCUSED:-0}" = $focused ] && [ "$tree" = "$last" ]; then
      same=$((same + 1))
      [ "$same" -ge 2 ] && return 0
    else
      same=0
    fi
    last=$tree
    running || fail "the tool ended without a box in sway's tree (status and output: $(wait "$tool_pid"; echo $?) $(od -c "$work/out" | head -n 2))"
    sleep 0.1
  done
  fail "no ${2:-focused} window of app_id $1 in sway's tree within 10 s (focused: ${FOCUSED:-none})"
}

# weston_box TOOL: waits for the box in a screenshot of weston's output,
# kept as $work/weston.png, with what picture.py titlebar says of it in
# $work/titlebar. weston has no tree to ask.
weston_box() {
  local _ shot
  for _ in $(seq 40); do # 10 s
    running || fail "the tool ended without a box on weston (status $(wait "$tool_pid"; echo $?))"
    rm -f "$work"/wayland-screenshot*.png
    (cd "$work" && timeout 5 weston-screenshooter >/dev/null 2>&1)
    shot=$(ls "$work"/wayland-screenshot*.png 2>/dev/null | head -n 1)
    if [ -n "$shot" ] && convert "$shot" "$work/weston.ppm" 2>/dev/null; then
      mv "$shot" "$work/weston.png"
      python3 "$here/lib/picture.py" titlebar "$work/weston.ppm" >"$work/titlebar" && return 0
      grep -q band "$work/titlebar" && fail "the box on weston has no title bar of its own"
    fi
    sleep 0.25
  done
  fail "no box in weston's screenshots within 10 s"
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
  # Found once, before the first press: the box does not move, and a trip
  # of the pointer between a press and its release would be a step more.
  if [ ! -s "$work/buttons" ]; then
    layout
    # The pointer off the box, so that no face is the hovered one.
    send pointer "move 0 0 $LAYOUT_W $LAYOUT_H"
    sleep 0.1
    # Until two screenshots agree: a box still settling (a configure, a
    # redraw) may move its buttons.
    local _ last=
    for _ in $(seq 20); do
      grim -g "$WIN_X,$WIN_Y ${WIN_W}x$WIN_H" -t ppm "$work/buttons.ppm" || fail "grim"
      python3 "$here/lib/picture.py" buttons "$work/buttons.ppm" >"$work/buttons" || fail "no default button in the box"
      [ "$(cat "$work/buttons")" = "$last" ] && break
      last=$(cat "$work/buttons")
      sleep 0.1
    done
  fi
  local role=default
  [ "$1" = no ] && role=other
  local line
  line=$(grep "^$role " "$work/buttons") || fail "no $1 button in the box: $(cat "$work/buttons")"
  read -r _ x y _ <<<"$line"
  echo $((WIN_X + x)) $((WIN_Y + y))
}

# steps STEP...: key:CODE down:CODE up:CODE group:N keymap:LAYOUTS (the
# keyboard, evdev codes; hold:CODE a key held long enough to repeat once), press:BUTTON
# release:BUTTON (the pointer, on yes, no, ok or outside), still (the box is
# still up a moment later).
steps() {
  local step point
  for step in "$@"; do
    case $step in
      key:* | down:* | up:* | group:* | keymap:*) send keyboard "${step%%:*} ${step#*:}" ;;
      press:* | release:*)
        point=$(button_point "${step#*:}") || exit 1
        layout
        send pointer "move $point $LAYOUT_W $LAYOUT_H"
        if [ "${step%%:*}" = press ]; then send pointer down; else send pointer up; fi
        ;;
      hold:*)
        # Held for 0.7 s with the compositor repeating after 0.2 s, once a
        # second: a box that took repeats for presses sees the key twice.
        swaymsg 'input type:keyboard repeat_delay 200' >/dev/null && swaymsg 'input type:keyboard repeat_rate 1' >/dev/null ||
          fail "swaymsg repeat"
        send keyboard "down ${step#*:}"
        sleep 0.7
        send keyboard "up ${step#*:}"
        ;;
      still)
        sleep 0.3
        running || fail "the box closed before the steps after it"
        ;;
      *) fail "no step $step" ;;
    esac
  done
}

# expect_output yes|none: "1\n" exactly, or nothing at all; and nothing on
# standard error, in every case.
expect_output() {
  expect_answer "$1"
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

  reader-keys)
    # A screen reader hears every key typed in the box first, as on X11,
    # and a key it takes (Orca's KP_Enter) answers nothing; the others go
    # on to the box. The reader is the tests' own registry (fake_registry.py)
    # on a session bus of the case's own, which is all a Wayland box has to
    # find it by.
    . "$here/../../scripts/lib/session-bus.sh"
    dbus-daemon --config-file="$(session_bus_config "$work")" --nofork --nopidfile --print-address=3 3>"$work/bus" \
      >/dev/null 2>&1 &
    bus_pids=$!
    for _ in $(seq 100); do [ -s "$work/bus" ] && break; sleep 0.05; done
    [ -s "$work/bus" ] || fail "no session bus"
    export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
    dbus-daemon --session --nofork --address="unix:path=$work/a11y-bus" >/dev/null 2>&1 &
    bus_pids="$bus_pids $!"
    for _ in $(seq 100); do [ -S "$work/a11y-bus" ] && break; sleep 0.05; done
    [ -S "$work/a11y-bus" ] || fail "no accessibility bus"
    /usr/bin/python3 "$here/../a11y/fake_registry.py" "unix:path=$work/a11y-bus" "$work/heard" take-kp-enter on \
      2>"$work/fake.err" &
    bus_pids="$bus_pids $!"
    # heard PATTERN: waits (5 s at most) for a line of what the reader heard.
    heard() {
      for _ in $(seq 100); do
        grep -qE "$1" "$work/heard" 2>/dev/null && return 0
        sleep 0.05
      done
      return 1
    }
    heard "^ready$" || fail "the reader did not start: $(tail -n 3 "$work/fake.err")"
    start_sway
    devices us
    start askyn Heard first?
    find_box askyn
    heard '^embed ' || fail "the box did not join the reader's bus"
    # evdev 96 and 28; X's keycodes, as the reader hears them, are 8 more.
    send keyboard "key 96"
    heard '^key release 65421 104 ' || fail "the release of KP_Enter was not told: $(cat "$work/heard")"
    running || fail "KP_Enter, taken by the reader, ended the box: '$(cat "$work/out")'"
    send keyboard "key 30"
    heard '^key press 97 38 0 a text$' || fail "the press of a: $(cat "$work/heard")"
    send keyboard "key 28"
    wait_exit 3
    expect_output yes
    grep -q '^key press 65421 104 [0-9]* KP_Enter no-text$' "$work/heard" || fail "the press of KP_Enter: $(cat "$work/heard")"
    grep -q '^key press 65293 36 0 Return no-text$' "$work/heard" || fail "the press of Return: $(cat "$work/heard")"
    ;;

  rtl-order)
    # rtl-order LC_ALL: in a language written right to left the row is
    # mirrored, as on X11: the default button, Yes, is the one on the right,
    # and a click there answers it; in English it is on the left.
    start_sway
    devices us
    LC_ALL=$1 start askyn Which side?
    find_box askyn
    read -r x _ < <(button_point yes)
    case $1 in
      C.*) [ "$x" -lt $((WIN_X + WIN_W / 2)) ] || fail "Yes at $x in a box from $WIN_X, $WIN_W wide: not on the left" ;;
      *) [ "$x" -gt $((WIN_X + WIN_W / 2)) ] || fail "Yes at $x in a box from $WIN_X, $WIN_W wide: not on the right" ;;
    esac
    steps press:yes release:yes
    wait_exit 3
    expect_output yes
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

  close)
    # close TOOL: sway closes the window (as its close binding does): no
    # answer, status 0.
    start_sway
    devices
    start "$1" Closed by the compositor.
    find_box "$1"
    swaymsg "[app_id=\"$1\"] kill" >/dev/null || fail "swaymsg kill"
    wait_exit 3
    expect_output none
    ;;

  compositor-killed)
    # compositor-killed sway|weston TOOL: the compositor dies under the box:
    # no answer, status 0, nothing on standard error.
    if [ "$1" = weston ]; then
      weston_start "$work" || fail "weston did not start"
      start "$2" The compositor goes.
      weston_box "$2"
    else
      start_sway
      devices
      start "$2" The compositor goes.
      find_box "$2"
    fi
    kill -9 "$compositor_pid"
    wait_exit 3
    expect_output none
    ;;

  stalled)
    # stalled SIGNAL: with the compositor stopped (it answers nothing), an
    # ending signal still ends askyn at once: no answer, status 0, nothing
    # on standard error.
    start_sway
    devices
    setsid env --default-signal=INT,QUIT "$askyn" Stalled compositor. >"$work/out" 2>"$work/err" </dev/null &
    tool_pid=$!
    find_box askyn
    ended_with_server_stopped "$compositor_pid" "$1"
    ;;

  tree)
    # tree TOOL: the window sway manages is the box: floating (its size is
    # fixed), centred on the output, titled with the caption in UTF-8.
    start_sway
    devices
    start "$1" Where is the box?
    find_box "$1"
    eval "$(swaymsg -t get_outputs | python3 "$here/lib/sway-tree.py" output HEADLESS-1)" || fail "no HEADLESS-1"
    [ "$FLOATING" = 1 ] || fail "the box is tiled, not floating"
    [ "$NAME" = "Сообщение" ] || fail "title \"$NAME\""
    cx=$((2 * RECT_X + RECT_W - 2 * OUT_X - OUT_W)) cy=$((2 * RECT_Y + RECT_H - 2 * OUT_Y - OUT_H))
    [ "${cx#-}" -le 2 ] && [ "${cy#-}" -le 2 ] ||
      fail "not centred on HEADLESS-1 ${OUT_W}x$OUT_H: ${RECT_W}x$RECT_H+$RECT_X+$RECT_Y"
    send keyboard "key 28"
    wait_exit 3
    [ "$1" = askyn ] && expect_output yes || expect_output none
    ;;

  scale)
    # scale [moved]: on an output of scale 2 the box draws at twice the resolution: it sets
    # buffer scale 2, its buffers are twice its size in the layout, and its
    # text has detail that a buffer scaled up by the compositor cannot have.
    # What the box asks is read from sway's protocol log: the tools keep
    # their own standard error shut.
    SWAY_PROTOCOL_LOG=$work/protocol start_sway
    sway_add_scaled_output || fail "no output at scale 2"
    swaymsg focus output HEADLESS-2 >/dev/null || fail "swaymsg focus output"
    devices
    start askyn Sharp on a scaled output.
    find_box askyn
    [ "$OUTPUT" = HEADLESS-2 ] || fail "the box is on $OUTPUT, not HEADLESS-2"
    # Its surface may enter the output late: wait for the redraw, bounded;
    # before any screenshot, whose buffers would be in the log too.
    buffer="create_buffer(new id wl_buffer@[0-9]*, [0-9]*, $((2 * WIN_W)), $((2 * WIN_H)), "
    for _ in $(seq 200); do
      grep -q 'wl_surface@[0-9]*\.set_buffer_scale(2)' "$work/protocol" && grep -q "$buffer" "$work/protocol" && break
      sleep 0.025
    done
    grep -q 'wl_surface@[0-9]*\.set_buffer_scale(2)' "$work/protocol" || fail "no wl_surface.set_buffer_scale(2)"
    grep -q "$buffer" "$work/protocol" ||
      fail "no buffer of $((2 * WIN_W))x$((2 * WIN_H)) for a box ${WIN_W}x$WIN_H: $(grep -o 'create_buffer([^)]*)' "$work/protocol" | tail -n 3)"
    sleep 0.2
    grim -g "$WIN_X,$WIN_Y ${WIN_W}x$WIN_H" -t ppm "$work/scaled.ppm" || fail "grim"
    [ "$(head -c 20 "$work/scaled.ppm" | sed -n 2p)" = "$((2 * WIN_W)) $((2 * WIN_H))" ] ||
      fail "the screenshot is not at twice the box's size"
    detail=$(python3 "$here/lib/picture.py" detail "$work/scaled.ppm") || fail "no ink in the box"
    # A buffer of scale 1 that sway scales up has none (0% here); the box's
    # own text at scale 2 about 40%.
    [ "$detail" -ge 10 ] || fail "scaled up, not drawn at scale 2: $detail% of inked 2x2 squares have detail"
    if [ "${1:-}" = moved ]; then
      # scale moved: moved to the output of scale 1 (the surface leaves the
      # scaled one), the box draws at scale 1 again. (sway 1.7 fails to
      # disable a headless output: one that goes away is not tried here.)
      seen=$(wc -l <"$work/protocol")
      swaymsg '[app_id="askyn"] move container to output HEADLESS-1' >/dev/null || fail "swaymsg move"
      buffer="create_buffer(new id wl_buffer@[0-9]*, [0-9]*, $WIN_W, $WIN_H, "
      for _ in $(seq 200); do
        tail -n +$((seen + 1)) "$work/protocol" >"$work/after"
        grep -q 'wl_surface@[0-9]*\.set_buffer_scale(1)' "$work/after" && grep -q "$buffer" "$work/after" && break
        sleep 0.025
      done
      grep -q 'wl_surface@[0-9]*\.set_buffer_scale(1)' "$work/after" ||
        fail "no wl_surface.set_buffer_scale(1) on the output of scale 1"
      grep -q "$buffer" "$work/after" || fail "no buffer of ${WIN_W}x$WIN_H on the output of scale 1"
      # The focus stays on the other output's workspace: given back, for
      # the key that answers.
      swaymsg '[app_id="askyn"] focus' >/dev/null || fail "swaymsg focus"
      find_box askyn
      [ "$OUTPUT" = HEADLESS-1 ] || fail "the box is on $OUTPUT, not HEADLESS-1"
    fi
    send keyboard "key 28"
    wait_exit 3
    expect_output yes
    ;;

  weston)
    # weston TOOL: weston offers no decorations: the box draws its own title
    # bar, seen in a screenshot as a band above its face. The picture is kept
    # in the build folder. (weston headless has no input devices: the close
    # button is clicked in the weston-input cases.)
    weston_start "$work" || fail "weston did not start"
    start "$1" A box on weston.
    weston_box "$1"
    cp "$work/weston.png" "$PWD/wayland-weston-$1.png" 2>/dev/null
    read -r _ band _ ink _ <"$work/titlebar"
    [ "$band" -ge 12 ] && [ "$band" -le 80 ] || fail "a title bar $band rows high"
    [ "$ink" -ge 20 ] || fail "no caption in the title bar ($ink pixels of ink)"
    kill -9 "$compositor_pid"
    wait_exit 3
    expect_output none
    ;;

  weston-input)
    # weston-input TOOL close|yes|return|move: weston as a window of an X
    # display, which gives it the X server's keyboard and pointer (headless
    # it has none), and the box drawn with its own title bar there: a click
    # on the bar's close button gives no answer, a click on the default
    # button or Return its answer, and the bar drags the box.
    tool=$1 action=$2
    . "$here/../../scripts/lib/xvfb.sh"
    xvfb_start "$work" 1280x720x24 || fail "Xvfb did not start"
    x_display=$DISPLAY
    unset DISPLAY
    DISPLAY=$x_display weston_start "$work" x11 || fail "weston did not start"
    x() { DISPLAY=$x_display "$@"; }
    # weston follows the pointer in its X window only once it has entered
    # the window, and the X pointer starts inside: from outside, then in
    # steps to the point.
    x_point() {
      local step
      x xdotool mousemove 1200 700 || fail "xdotool mousemove"
      sleep 0.05
      for step in 3 2 1 0; do
        x xdotool mousemove $(($1 + step)) "$2" || fail "xdotool mousemove"
        sleep 0.05
      done
    }
    start "$tool" On weston with a pointer.
    weston_box "$tool"
    read -r _ _ _ _ _ close_x close_y _ grip_x grip_y <"$work/titlebar"
    python3 "$here/lib/picture.py" buttons "$work/weston.ppm" >"$work/buttons" || fail "no default button"
    read -r _ yes_x yes_y _ <"$work/buttons"
    case $action in
      close)
        x_point "$close_x" "$close_y"
        x xdotool click 1 || fail "xdotool click"
        output=none
        ;;
      yes)
        x_point "$yes_x" "$yes_y"
        x xdotool click 1 || fail "xdotool click"
        output=yes
        ;;
      return)
        # The keys go where the pointer is: over weston's window.
        x_point 900 600
        x xdotool key Return || fail "xdotool key"
        output=yes
        ;;
      move)
        x_point "$grip_x" "$grip_y"
        x xdotool mousedown 1 || fail "xdotool mousedown"
        for step in 1 2 3 4 5; do
          x xdotool mousemove $((grip_x + 30 * step)) $((grip_y + 20 * step))
          sleep 0.05
        done
        x xdotool mouseup 1
        still_x=$yes_x still_y=$yes_y
        for _ in $(seq 40); do
          sleep 0.1
          (cd "$work" && rm -f wayland-screenshot*.png && timeout 5 weston-screenshooter >/dev/null 2>&1)
          convert "$work"/wayland-screenshot*.png "$work/moved.ppm" 2>/dev/null &&
            read -r _ yes_x yes_y _ < <(python3 "$here/lib/picture.py" buttons "$work/moved.ppm") &&
            [ "$yes_x" != "$still_x" ] && break
        done
        dx=$((yes_x - still_x - 150)) dy=$((yes_y - still_y - 100))
        [ "${dx#-}" -le 3 ] && [ "${dy#-}" -le 3 ] ||
          fail "dragged by 150,100, the box moved by $((yes_x - still_x)),$((yes_y - still_y))"
        x_point 900 600
        x xdotool key Escape || fail "xdotool key"
        output=none
        [ "$tool" = askyn ] && { sleep 0.3; running || fail "Escape closed the question"; x xdotool key n; }
        ;;
    esac
    wait_exit 3
    expect_output "$output"
    ;;

  default-socket)
    # Without WAYLAND_DISPLAY the box looks for wayland-0 in XDG_RUNTIME_DIR,
    # as libwayland does: here a link to sway's own socket.
    start_sway
    devices
    [ "$WAYLAND_DISPLAY" = wayland-0 ] || ln -s "$WAYLAND_DISPLAY" "$XDG_RUNTIME_DIR/wayland-0" || fail "ln"
    socket=$WAYLAND_DISPLAY
    unset WAYLAND_DISPLAY
    start askyn On the default socket.
    export WAYLAND_DISPLAY=$socket
    find_box askyn
    send keyboard "key 28"
    wait_exit 3
    expect_output yes
    ;;

  hover)
    # The face of a button changes under the pointer, again when pressed,
    # and goes back when the pointer leaves; the other button's stays. A
    # press released elsewhere answers nothing.
    start_sway
    devices
    start askyn Point at me.
    find_box askyn
    button_point yes >/dev/null || exit 1
    read -r _ _ _ yes_left _ _ _ < <(grep '^default ' "$work/buttons")
    read -r _ _ _ no_left _ _ _ < <(grep '^other ' "$work/buttons") || fail "no No button"
    read -r _ yes_y _ < <(button_point yes)
    layout
    # face WHICH: the colour of a button's face beside its label, in the box.
    face() {
      local left=$yes_left
      [ "$1" = no ] && left=$no_left
      grim -g "$WIN_X,$WIN_Y ${WIN_W}x$WIN_H" -t ppm "$work/face.ppm" || fail "grim"
      python3 "$here/lib/picture.py" colour "$work/face.ppm" $((left + 5)) $((yes_y - WIN_Y))
    }
    # until_face WHICH NOT: waits, bounded, for the face to be other than NOT.
    until_face() {
      local _ now
      for _ in $(seq 40); do
        now=$(face "$1")
        [ "$now" != "$2" ] && { echo "$now"; return 0; }
        sleep 0.05
      done
      echo "$now"
    }
    rest_yes=$(face yes) rest_no=$(face no)
    read -r x y < <(button_point yes)
    send pointer "move $x $y $LAYOUT_W $LAYOUT_H"
    hovered=$(until_face yes "$rest_yes")
    [ "$hovered" != "$rest_yes" ] || fail "Yes looks the same under the pointer: $hovered"
    [ "$(face no)" = "$rest_no" ] || fail "No changed while the pointer was on Yes"
    send pointer down
    pressed=$(until_face yes "$hovered")
    [ "$pressed" != "$hovered" ] && [ "$pressed" != "$rest_yes" ] || fail "Yes pressed looks like $pressed"
    read -r x y < <(button_point outside)
    send pointer "move $x $y $LAYOUT_W $LAYOUT_H"
    send pointer up
    back=$(until_face yes "$pressed")
    [ "$back" = "$rest_yes" ] || fail "Yes does not come back once the pointer left: $back, at rest $rest_yes"
    sleep 0.3
    running || fail "a press on Yes released elsewhere answered"
    send keyboard "key 49"
    wait_exit 3
    expect_output none
    ;;

  larger)
    # larger TOOL: sway's resize makes the box larger than it asked (sway
    # 1.7's command keeps to no minimum or maximum size): its content stays
    # centred in the larger window, its buttons answering where they are.
    start_sway
    devices
    start "$1" Larger than asked.
    find_box "$1"
    width=$WIN_W height=$WIN_H
    swaymsg "[app_id=\"$1\"] resize set width $((width + 300)) px height $((height + 200)) px" >/dev/null ||
      fail "swaymsg resize"
    for _ in $(seq 40); do
      find_box "$1"
      [ "$WIN_W" -gt "$width" ] && break
    done
    [ "$WIN_W" -gt "$width" ] && [ "$WIN_H" -gt "$height" ] || fail "sway did not make the box larger"
    read -r x y < <(button_point "$( [ "$1" = askyn ] && echo yes || echo ok)")
    middle=$(awk '{s += $2} END {print int(s / NR)}' "$work/buttons")
    off=$((2 * middle - WIN_W))
    [ "${off#-}" -le 3 ] || fail "the buttons' middle is at $middle in a window $WIN_W wide: $(cat "$work/buttons")"
    read -r x y < <(button_point "$( [ "$1" = askyn ] && echo yes || echo ok)")
    layout
    send pointer "move $x $y $LAYOUT_W $LAYOUT_H"
    send pointer down
    send pointer up
    wait_exit 3
    [ "$1" = askyn ] && expect_output yes || expect_output none
    ;;

  big-text)
    # A text of 300 lines: the box, sway's title bar included, fits on the
    # output, nearly filling its height, and answers.
    start_sway
    devices
    text=$(for i in $(seq 300); do printf 'line %d of many\n' "$i"; done)
    start askyn "$text"
    find_box askyn
    eval "$(swaymsg -t get_outputs | python3 "$here/lib/sway-tree.py" output HEADLESS-1)" || fail "no HEADLESS-1"
    [ "$DECO_Y" -ge "$OUT_Y" ] && [ "$DECO_H" -gt 0 ] && [ $((WIN_Y + WIN_H)) -le $((OUT_Y + OUT_H)) ] &&
      [ "$WIN_H" -gt $((OUT_H - 150)) ] ||
      fail "a box ${WIN_W}x$WIN_H+$WIN_X+$WIN_Y on an output ${OUT_W}x$OUT_H+$OUT_X+$OUT_Y"
    send keyboard "key 21"
    wait_exit 3
    expect_output yes
    ;;

  scripts)
    # Each text's first line as the box draws it, kept as a picture, to be
    # told apart as script-texts.sh says.
    start_sway
    devices
    . "$here/../lib/script-texts.sh"
    for i in "${!script_names[@]}"; do
      start askyn "${script_texts[$i]}"
      find_box askyn
      grim -g "$WIN_X,$WIN_Y ${WIN_W}x40" -t ppm "$work/${script_names[$i]}.ppm" || fail "grim"
      send keyboard "key 49"
      wait_exit 3
      expect_output none
    done
    same() { cmp -s "$work/$1.ppm" "$work/$2.ppm"; }
    python3 "$here/lib/picture.py" detail "$work/cp1251.ppm" >/dev/null || fail "no text drawn"
    scripts_drawn_right same
    ;;

  emoji)
    # Emoji come in colour, from the colour font, even one the primary font
    # has a plain glyph for (the hot beverage); plain text stays grey.
    start_sway
    devices
    for text in $'\U0001F600' $'\u2615' 'plain text'; do
      start askyn "$text"
      find_box askyn
      grim -g "$WIN_X,$WIN_Y ${WIN_W}x40" -t ppm "$work/row.ppm" || fail "grim"
      colour=$(python3 "$here/lib/picture.py" chroma "$work/row.ppm") || fail "picture.py chroma"
      send keyboard "key 49"
      wait_exit 3
      expect_output none
      if [ "$text" = 'plain text' ]; then
        [ "$colour" -lt 5 ] || fail "plain text in colour: chroma $colour%"
      else
        [ "$colour" -gt 15 ] || fail "no colour in $(printf %s "$text" | od -An -tx1): chroma $colour%"
      fi
    done
    ;;

  with-x)
    # with-x wayland|x11: with both a compositor and an X display, the box
    # is on Wayland (in sway's tree, not on the X display); ASKYN_BACKEND=x11
    # sends it to the X display instead.
    . "$here/../../scripts/lib/xvfb.sh"
    xvfb_start "$work" 1024x768x24 || fail "Xvfb did not start"
    start_sway
    devices
    if [ "$1" = x11 ]; then
      ASKYN_BACKEND=x11 start askyn On the X display.
      win=$(search_class askyn 5)
      [ -n "$win" ] || fail "no box on the X display"
      swaymsg -t get_tree | python3 "$here/lib/sway-tree.py" window askyn >/dev/null && fail "a box in sway's tree too"
      for _ in $(seq 200); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$win" ] && break
        sleep 0.025
      done
      xdotool key Return || fail "xdotool key Return"
    else
      start askyn On Wayland.
      find_box askyn
      [ -z "$(xdotool search --classname askyn 2>/dev/null)" ] || fail "a box on the X display too"
      send keyboard "key 28"
    fi
    wait_exit 3
    expect_output yes
    ;;

  activation)
    # activation token|none|bogus: askyn started as a launcher starts it,
    # with a token sway issued in XDG_ACTIVATION_TOKEN, while a tellok box
    # has the focus and sway gives a new askyn none of its own (no_focus) but
    # gives it to a window that asks with a token. With sway's token the box
    # takes the focus and its Return answers. With no token, or one sway
    # never issued, it shows without the focus, says nothing on standard
    # error, and answers once given the focus. What the box asks is read
    # from sway's protocol log.
    unset XDG_ACTIVATION_TOKEN
    SWAY_PROTOCOL_LOG=$work/protocol start_sway
    swaymsg 'no_focus [app_id="askyn"]' >/dev/null && swaymsg 'focus_on_window_activation focus' >/dev/null ||
      fail "swaymsg no_focus, focus_on_window_activation"
    devices
    # The window that has the focus; run as a tool, so that find_box waits on it.
    setsid "$tellok" Focused before the box. >"$work/other.out" 2>"$work/other.err" </dev/null &
    tool_pid=$!
    find_box tellok
    other_pid=$tool_pid tool_pid=
    case $1 in
      token)
        token=$("$token_helper" askyn 2>"$work/token.err") && [ -n "$token" ] ||
          fail "no token from sway: $(cat "$work/token.err")"
        ;;
      bogus) token=not-a-token ;;
      none) token= ;;
    esac
    if [ -n "$token" ]; then
      XDG_ACTIVATION_TOKEN=$token start askyn Activated by its token?
    else
      start askyn Activated by its token?
    fi
    if [ "$1" = token ]; then
      find_box askyn
    else
      find_box askyn unfocused
      # The request reached sway (it logs each before acting on it) before
      # the tree is looked at again; with no token there is none to wait for.
      asked='xdg_activation_v1@[0-9]*\.activate("'$token'", wl_surface@'
      if [ -n "$token" ]; then
        for _ in $(seq 100); do
          grep -q "$asked" "$work/protocol" && break
          sleep 0.02
        done
        grep -q "$asked" "$work/protocol" || fail "the box did not ask to be activated with \"$token\""
      else
        grep -q 'xdg_activation_v1@[0-9]*\.activate(' "$work/protocol" && fail "an activation with no token"
      fi
      tree=$(swaymsg -t get_tree | python3 "$here/lib/sway-tree.py" window askyn) && eval "$tree" ||
        fail "the box left sway's tree"
      [ "$FOCUSED" = 0 ] || fail "the box took the focus with ${token:-no token}"
      tree=$(swaymsg -t get_tree | python3 "$here/lib/sway-tree.py" window tellok) && eval "$tree" ||
        fail "the other window left sway's tree"
      [ "$FOCUSED" = 1 ] || fail "the other window lost the focus"
      [ -s "$work/err" ] && fail "something on standard error"
      swaymsg '[app_id="askyn"] focus' >/dev/null || fail "swaymsg focus"
      find_box askyn
    fi
    send keyboard "key 28"
    wait_exit 3
    expect_output yes
    ;;

  *)
    fail "unknown case"
    ;;
esac
exit 0
