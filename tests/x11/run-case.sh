#!/usr/bin/env bash
# One end-to-end case of the X11 box, under an Xvfb of its own:
#   run-case.sh ASKYN TELLOK PROBE CASE [ARG...]
# Every wait is bounded; the trap takes down what the case started.
set -u

askyn=$1 tellok=$2 probe=$3 name=$4
shift 4
work=$(mktemp -d)
xvfb_pid=
tool_pid=
helper_pid=
wm_pid=
first_pid=
fake_pid=

cleanup() {
  [ -n "$tool_pid" ] && kill -9 "$tool_pid" 2>/dev/null
  [ -n "$helper_pid" ] && kill -9 "$helper_pid" 2>/dev/null
  [ -n "$first_pid" ] && kill -9 "$first_pid" 2>/dev/null
  [ -n "$fake_pid" ] && kill -9 "$fake_pid" 2>/dev/null
  # The window manager leads a process group of its own, with the session
  # bus and what that bus started.
  [ -n "$wm_pid" ] && kill -9 -- -"$wm_pid" 2>/dev/null
  # Asked to end, so that it takes its socket in /tmp/.X11-unix with it.
  [ -n "$xvfb_pid" ] && xvfb_stop
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL [$name]: $*" >&2
  [ -s "$work/err" ] && { echo "--- stderr of the tool:" >&2; cat "$work/err" >&2; }
  exit 1
}

# start_xvfb [SIZE [ARG...]]: the case's own server, 1024x768x24 unless said.
start_xvfb() {
  local size=${1:-1024x768x24}
  [ $# -gt 0 ] && shift
  . "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
  xvfb_start "$work" "$size" "$@" || fail "Xvfb did not start"
}

. "$(dirname "${BASH_SOURCE[0]}")/../lib/box-case.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../lib/fake-display.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/session-bus.sh"

# Asserts that the box is still up a moment later: the last input gave no answer.
still_up() {
  sleep 0.3
  running || fail "the box closed after $1"
}

# cacheless_fonts: $work/fonts.conf, a fontconfig configuration with an empty
# cache, so that the tool reads every font before it can lay the box out (a
# few tenths of a second).
cacheless_fonts() {
  mkdir "$work/fontcache"
  cat >"$work/fonts.conf" <<CONF_END
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><dir>/usr/share/fonts</dir><cachedir>$work/fontcache</cachedir></fontconfig>
CONF_END
}

# The middle of a button, where the box's own geometry puts it in a window of
# the box's real size; "outside" is a point on no button.
button_point() {
  case $1 in
    outside) echo 5 5 ;;
    *) "$probe" button "$win" "$1" || fail "x11_probe button $1" ;;
  esac
}

# Dark pixels in the box's text area (above the buttons).
dark_pixels() {
  import -window "$win" "$work/shot.png" || fail "no screenshot"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  convert "$work/shot.png" -crop "${WIDTH}x$((HEIGHT - 50))+0+0" -colorspace gray -threshold 50% \
    -format '%[fx:int((1-mean)*w*h+0.5)]' info:
}

# text_line NAME: the box's first line of text as $work/NAME.png: the top
# left of the window above the buttons, the same part of every small box.
text_line() {
  import -window "$win" "$work/$1-window.png" || fail "no screenshot"
  convert "$work/$1-window.png" -crop 240x40+0+0 +repage "$work/$1.png" || fail "no crop"
  [ "$(convert "$work/$1.png" -colorspace gray -threshold 50% -format '%[fx:int((1-mean)*w*h+0.5)]' info:)" \
    -gt 30 ] || fail "nothing drawn for $1"
}

# button_row NAME: the box's row of buttons as $work/NAME.png.
button_row() {
  import -window "$win" "$work/$1-window.png" || fail "no screenshot"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  convert "$work/$1-window.png" -crop "${WIDTH}x50+0+$((HEIGHT - 50))" +repage "$work/$1.png" || fail "no crop"
}

# text_row NAME: the box's first line of text, the whole width of the window,
# as $work/NAME.png: where a right-to-left line ends as well as where a
# left-to-right one starts.
text_row() {
  import -window "$win" "$work/$1-window.png" || fail "no screenshot"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  convert "$work/$1-window.png" -crop "${WIDTH}x40+0+0" +repage "$work/$1.png" || fail "no crop"
  [ "$(convert "$work/$1.png" -colorspace gray -threshold 50% -format '%[fx:int((1-mean)*w*h+0.5)]' info:)" \
    -gt 10 ] || fail "nothing drawn for $1"
}

# ink NAME: the first and the last column of NAME.png that has ink.
ink() {
  local box
  box=$(convert "$work/$1.png" -colorspace gray -threshold 50% -format '%@' info:) || fail "no ink box"
  local size=${box%%+*} offset=${box#*+}
  echo "${offset%%+*} $((${offset%%+*} + ${size%%x*} - 1))"
}

# chroma NAME: how far from grey the most colourful pixel of NAME.png is, in
# per cent (the largest less the smallest of its red, green and blue).
chroma() {
  convert "$work/$1.png" -fx 'max(r,max(g,b))-min(r,min(g,b))' -format '%[fx:int(100*maxima)]' info:
}

# box_row NAME TEXT: the first line of askyn's box for TEXT as NAME.png.
box_row() {
  start askyn "$2"
  find_box askyn
  text_row "$1"
  xdotool key n
  wait_exit 3
  expect_output none
}

# box_width TEXT: how wide askyn's box for TEXT is.
box_width() {
  start askyn "$1"
  find_box askyn
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool key n
  wait_exit 3
  expect_output none
  echo "$WIDTH"
}

# drawn_width NAME: how wide what is drawn on NAME.png is, its background
# (the colour of its corners) trimmed away.
drawn_width() {
  convert "$work/$1.png" -fuzz 10% -trim -format '%w' info: || fail "nothing to trim on $1"
}

# text_lines NAME X WIDTH: the rows of ink of the columns [X, X + WIDTH) of
# NAME.png above the buttons, where the text's lines start: one line
# "FIRST LAST" for each run of rows with something drawn.
text_lines() {
  local height
  height=$(convert "$work/$1.png" -format '%h' info:) || fail "no size of $1"
  convert "$work/$1.png" -crop "${3}x$((height - 50))+$2+0" +repage -fuzz 10% -fill white -opaque "$(corner "$1")" \
    -fill black +opaque white -colorspace gray -scale "1x$((height - 50))!" -depth 8 txt:- |
    awk -F'[,:() ]+' 'NR > 1 { ink = $5 < 255; y = $2
        if (ink && !on) { first = y; on = 1 }
        if (!ink && on) { print first, y - 1; on = 0 } }
      END { if (on) print first, y }'
}

# emoji_row NAME TEXT: the first line of askyn's box for TEXT as NAME.png,
# however little of it is dark.
emoji_row() {
  start askyn "$2"
  find_box askyn
  import -window "$win" "$work/$1-window.png" || fail "no screenshot"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  convert "$work/$1-window.png" -crop "${WIDTH}x40+0+0" +repage "$work/$1.png" || fail "no crop"
  xdotool key n
  wait_exit 3
  expect_output none
}

# corner NAME: the colour of the top left pixel of NAME.png, the background.
corner() {
  convert "$work/$1.png" -format '%[pixel:p{0,0}]' info:
}

# same NAME NAME: the two pictures are equal pixel for pixel. Pictures that
# cannot be compared (of other sizes, say) fail the case rather than count
# as different.
same() {
  local differing status
  differing=$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)
  status=$?
  [ "$status" -le 1 ] || fail "cannot compare $1 with $2: $differing"
  [ "${differing%% *}" = 0 ]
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

# use_layouts LAYOUTS: setxkbmap -layout LAYOUTS, made to hold. A fresh Xvfb
# takes a new keymap only once the XTEST keyboard has typed into a focused
# window, and drops it when that window goes: a helper window stays up for
# the whole case.
use_layouts() {
  xmessage -geometry +0+0 keyboard helper >/dev/null 2>&1 &
  helper_pid=$!
  local helper
  helper=$(search_class xmessage 5)
  [ -n "$helper" ] || fail "no helper window"
  xdotool windowfocus --sync "$helper" || fail "focus to the helper"
  xdotool key a || fail "xdotool key a"
  setxkbmap -layout "$1" || fail "setxkbmap -layout $1"
  local want=Cyrillic_en
  [ "${1%%,*}" = us ] && want="y Y Cyrillic_en"
  xmodmap -pke | grep -q "^keycode  29 = $want" || fail "layout $1 not in force: $(xmodmap -pke | grep 'keycode  29')"
}

# two_monitors: a 2560x1024 screen declared as two monitors, as RandR 1.5
# reports multi-head set-ups: LEFT 1280x1024 (primary) and RIGHT 1280x768 to
# its right. -noreset: a server that resets when its last client goes would
# forget the monitors between the tool runs.
two_monitors() {
  start_xvfb 2560x1024x24 -noreset
  xrandr --setmonitor LEFT 1280/339x1024/271+0+0 screen >/dev/null || fail "xrandr LEFT"
  xrandr --setmonitor RIGHT 1280/339x768/203+1280+0 none || fail "xrandr RIGHT"
  xrandr --output screen --primary || fail "xrandr --primary"
  [ "$(xrandr --listmonitors | head -n 1)" = "Monitors: 2" ] || fail "monitors: $(xrandr --listmonitors)"
}

# inside X Y WIDTH HEIGHT: the box $win, its frame included, lies in that rectangle.
inside() {
  local left=0 right=0 top=0 bottom=0 extents
  extents=$(xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ,)
  [ -n "$extents" ] && read -r left right top bottom <<<"$extents"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  [ $((X - left)) -ge "$1" ] && [ $((Y - top)) -ge "$2" ] && [ $((X + WIDTH + right)) -le $(($1 + $3)) ] &&
    [ $((Y + HEIGHT + bottom)) -le $(($2 + $4)) ]
}

# start_wm openbox|xfwm4: the window manager on the case's display, in a
# process group of its own; returns once it has claimed the screen.
start_wm() {
  case $1 in
    openbox) setsid openbox --sm-disable >"$work/wm.log" 2>&1 & ;;
    # xfwm4 starts only with a session bus; no accessibility bus for it.
    xfwm4) NO_AT_BRIDGE=1 setsid dbus-run-session --config-file="$(session_bus_config "$work")" -- \
      xfwm4 --compositor=off >"$work/wm.log" 2>&1 & ;;
    *) fail "unknown window manager $1" ;;
  esac
  wm_pid=$!
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.05
  done
  fail "$1 did not start: $(tail -n 3 "$work/wm.log")"
}

# framed WINDOW: a window manager has put WINDOW in a frame of its own.
framed() {
  local parent root
  parent=$(xwininfo -tree -id "$1" 2>/dev/null | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
  [ -n "$parent" ] && [ "$parent" != "$root" ]
}

# face BUTTON: the colour of the button's face beside its label.
face() {
  local x y point
  point=$(button_point "$1") || exit 1
  read -r x y <<<"$point"
  import -window "$win" "$work/face.png" || fail "no screenshot"
  convert "$work/face.png" -format "%[pixel:p{$((x - 32)),$y}]" info:
}

case $name in
  layout)
    # layout LAYOUTS GROUP LOCALE TOOL yes|none STEP...: under the keyboard
    # layouts LAYOUTS with GROUP locked and the tool's LC_ALL=LOCALE, the
    # steps in turn: code:KEYCODE or code:shift+KEYCODE presses that key
    # (evdev: 29 Y, 57 N, 46 L, 38 A), "up" asserts that the box is still
    # there, anything else is a key for xdotool.
    layouts=$1 group=$2 locale=$3 tool=$4 expected=$5
    shift 5
    make_locale "$locale"
    start_xvfb
    use_layouts "$layouts"
    LC_ALL=$locale "$(program "$tool")" Proceed with the change? >"$work/out" 2>"$work/err" &
    tool_pid=$!
    find_box "$tool"
    "$probe" lock-group "$group" || fail "x11_probe lock-group $group"
    previous=
    for step in "$@"; do
      case $step in
        up) still_up "$previous" ;;
        code:shift+*) "$probe" press "${step#code:shift+}" shift || fail "x11_probe press $step" ;;
        code:*) "$probe" press "${step#code:}" || fail "x11_probe press $step" ;;
        *) xdotool key "$step" || fail "xdotool key $step" ;;
      esac
      previous=$step
    done
    wait_exit 3
    expect_output "$expected"
    ;;

  labels)
    # The buttons' words follow LC_ALL, then LC_MESSAGES, then LANG: the row
    # of buttons is the same picture when the same language wins, another
    # when another does. Then a click where the probe, started with the
    # same variables, finds each button presses it.
    make_locale ru_RU.UTF-8
    start_xvfb
    names=(english russian russian_lang russian_messages c_over_lang)
    envs=("LC_ALL=C.UTF-8" "LC_ALL=ru_RU.UTF-8" "LANG=ru_RU.UTF-8" "LC_MESSAGES=ru_RU.UTF-8 LANG=C.UTF-8"
      "LC_ALL=C.UTF-8 LANG=ru_RU.UTF-8")
    for i in "${!names[@]}"; do
      # shellcheck disable=SC2086
      env -u LC_ALL -u LC_MESSAGES -u LANG ${envs[$i]} "$askyn" Which words? >"$work/out" 2>"$work/err" &
      tool_pid=$!
      find_box askyn
      button_row "${names[$i]}"
      "$probe" close "$win" || fail "x11_probe close"
      wait_exit 3
      expect_output none
    done
    same english c_over_lang || fail "LC_ALL=C does not hide LANG"
    same russian russian_lang || fail "LANG alone does not give the Russian words"
    same russian russian_messages || fail "LC_MESSAGES does not win over LANG"
    same english russian && fail "the Russian words are drawn as the English ones"
    for locale in ru_RU.UTF-8 ja_JP.UTF-8 zh_TW.UTF-8; do
      for button in no yes; do
        # Neither a locale of the shell's nor one the system has: only the
        # variable's value counts.
        LC_ALL=$locale "$askyn" Click a button. >"$work/out" 2>"$work/err" &
        tool_pid=$!
        find_box askyn
        point=$(LC_ALL=$locale "$probe" button "$win" "$button") || fail "x11_probe button $button"
        read -r x y <<<"$point"
        xdotool mousemove --window "$win" "$x" "$y" click 1 || fail "xdotool click"
        wait_exit 3
        expect_output "$([ "$button" = yes ] && echo yes || echo none)"
      done
    done
    ;;

  keys)
    # keys TOOL yes|none KEY...: the keys in turn; "up" asserts that the box
    # is still there after the key before it.
    tool=$1 expected=$2
    shift 2
    start_xvfb
    start "$tool" Proceed with the change?
    find_box "$tool"
    previous=
    for key in "$@"; do
      if [ "$key" = up ]; then
        still_up "$previous"
      else
        xdotool key "$key" || fail "xdotool key $key"
        previous=$key
      fi
    done
    wait_exit 3
    expect_output "$expected"
    ;;

  mouse)
    # mouse TOOL yes|none STEP...: STEP is press:BUTTON, release:BUTTON,
    # key:KEY or up, BUTTON one of yes, no, ok, outside.
    tool=$1 expected=$2
    shift 2
    start_xvfb
    start "$tool" Click a button.
    find_box "$tool"
    previous=
    for step in "$@"; do
      case $step in
        up) still_up "$previous" ;;
        key:*) xdotool key "${step#key:}" || fail "xdotool key" ;;
        press:* | release:*)
          point=$(button_point "${step#*:}") || exit 1
          read -r x y <<<"$point"
          xdotool mousemove --window "$win" "$x" "$y" || fail "xdotool mousemove"
          sleep 0.05
          if [ "${step%%:*}" = press ]; then xdotool mousedown 1; else xdotool mouseup 1; fi
          ;;
      esac
      previous=$step
    done
    wait_exit 3
    expect_output "$expected"
    ;;

  synthetic)
    # synthetic key|click: input that another client sends with XSendEvent
    # to the box while it does not have the focus (xdotool key --window, a
    # click the probe sends on Yes) answers nothing, twice over; real input
    # after it, once the box has the focus again, still does. (xdotool uses
    # XTEST, real input, for a window that has the focus.)
    start_xvfb
    start askyn Only from the user.
    find_box askyn
    root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
    xdotool windowfocus "$root" || fail "focus to the root"
    for _ in 1 2; do
      if [ "$1" = key ]; then
        xdotool key --window "$win" y || fail "xdotool key --window (the box may have answered)"
      else
        "$probe" send-click "$win" yes || fail "x11_probe send-click"
      fi
      still_up "a synthetic $1"
    done
    xdotool windowfocus --sync "$win" || fail "focus back to the box"
    xdotool key y
    wait_exit 3
    expect_output yes
    ;;

  properties)
    # The title in UTF-8 from the Windows-1251 caption, the class naming the
    # tool, a dialog, centred on the screen and of one fixed size.
    start_xvfb
    for tool in askyn tellok; do
      start "$tool" What the box is called.
      find_box "$tool"
      props=$(xprop -id "$win" _NET_WM_NAME WM_NAME WM_CLASS _NET_WM_WINDOW_TYPE WM_NORMAL_HINTS WM_PROTOCOLS)
      class=$(printf '%s' "${tool:0:1}" | tr a-z A-Z)${tool:1}
      grep -qxF '_NET_WM_NAME(UTF8_STRING) = "Сообщение"' <<<"$props" || fail "$tool title: $props"
      grep -qF 'WM_NAME(UTF8_STRING) = "Сообщение"' <<<"$props" || fail "$tool WM_NAME: $props"
      grep -qxF "WM_CLASS(STRING) = \"$tool\", \"$class\"" <<<"$props" || fail "$tool class: $props"
      grep -qxF '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG' <<<"$props" || fail "$tool type: $props"
      grep -qF 'WM_DELETE_WINDOW' <<<"$props" || fail "$tool protocols: $props"
      min=$(sed -n 's/.*minimum size: //p' <<<"$props")
      max=$(sed -n 's/.*maximum size: //p' <<<"$props")
      [ -n "$min" ] && [ "$min" = "$max" ] || fail "$tool is not of fixed size: $props"
      eval "$(xdotool getwindowgeometry --shell "$win")"
      [ "$min" = "$WIDTH by $HEIGHT" ] || fail "$tool size hints $min, window ${WIDTH}x$HEIGHT"
      cx=$((X + WIDTH / 2 - 512)) cy=$((Y + HEIGHT / 2 - 384))
      [ "${cx#-}" -le 1 ] && [ "${cy#-}" -le 1 ] || fail "$tool not centred: ${WIDTH}x$HEIGHT+$X+$Y"
      xdotool key Escape
      [ "$tool" = askyn ] && { still_up Escape; xdotool key n; }
      wait_exit 3
      expect_output none
    done
    ;;

  close)
    # close TOOL: the window manager's close request answers No or OK.
    tool=$1
    start_xvfb
    start "$tool" Close me.
    find_box "$tool"
    "$probe" close "$win" || fail "x11_probe close"
    wait_exit 3
    expect_output none
    ;;

  destroyed)
    # Another client destroys the box's window (the probe, or xdotool
    # windowclose): that is an end without an answer, not a hang.
    start_xvfb
    for how in probe xdotool; do
      start askyn Destroy me.
      find_box askyn
      if [ "$how" = probe ]; then
        "$probe" destroy "$win" || fail "x11_probe destroy"
      else
        xdotool windowclose "$win" || fail "xdotool windowclose"
      fi
      wait_exit 3
      expect_output none
      [ -s "$work/err" ] && fail "$how: something on standard error"
    done
    ;;

  signal)
    # signal NAME: an ending signal to the box answers nothing, status 0.
    # A background job of a shell without job control starts with SIGINT and
    # SIGQUIT ignored, which the tool rightly keeps: give it their defaults.
    start_xvfb
    env --default-signal=INT,QUIT "$askyn" Signal me. >"$work/out" 2>"$work/err" &
    tool_pid=$!
    find_box askyn
    kill -s "$1" "$tool_pid" || fail "kill -s $1"
    wait_exit 3
    expect_output none
    [ -s "$work/err" ] && fail "SIG$1: something on standard error"
    ;;

  stalled-signal)
    # stalled-signal shown|making SIGNAL: with the X server stopped (a remote
    # display whose network went quiet), an ending signal still ends the
    # tool at once: no answer, status 0, nothing on standard error. While the
    # box is made, fontconfig without its caches holds it up long enough to
    # stop the server between the connection and the window.
    start_xvfb
    phase=$1 signal=$2
    if [ "$phase" = making ]; then
      cacheless_fonts
      FONTCONFIG_FILE=$work/fonts.conf env --default-signal=INT,QUIT "$askyn" Stalled while made. \
        >"$work/out" 2>"$work/err" &
      tool_pid=$!
      # Connected: the tool holds a socket, the server's.
      for _ in $(seq 200); do
        ls -l "/proc/$tool_pid/fd" 2>/dev/null | grep -q socket: && break
        sleep 0.005
      done
      ls -l "/proc/$tool_pid/fd" 2>/dev/null | grep -q socket: || fail "the tool never connected"
      [ -z "$(xdotool search --classname askyn 2>/dev/null)" ] || fail "the box was up before the fonts were read"
    else
      env --default-signal=INT,QUIT "$askyn" Stalled while shown. >"$work/out" 2>"$work/err" &
      tool_pid=$!
      find_box askyn
    fi
    ended_with_server_stopped "$xvfb_pid" "$signal"
    [ -s "$work/err" ] && fail "SIG$signal with the server stopped: something on standard error"
    ;;

  slow-fonts-signal)
    # fontconfig without its caches reads every font before the box can be
    # laid out (a few tenths of a second): a SIGTERM then, before any window
    # is there, ends the tool with status 0, no output and nothing on
    # standard error.
    start_xvfb
    cacheless_fonts
    FONTCONFIG_FILE=$work/fonts.conf "$askyn" Signal me while the fonts load. >"$work/out" 2>"$work/err" &
    tool_pid=$!
    sleep 0.1
    [ -z "$(xdotool search --classname askyn 2>/dev/null)" ] || fail "a window was there before the fonts were read"
    running || fail "the tool ended before the signal"
    kill -s TERM "$tool_pid" || fail "kill -s TERM"
    wait_exit 10
    expect_output none
    [ -s "$work/err" ] && fail "something on standard error"
    ;;

  stdout-closed)
    # The answer line has nowhere to go; it must not go to the X connection.
    start_xvfb
    "$askyn" Yes with no standard output >&- 2>"$work/err" &
    tool_pid=$!
    find_box askyn
    xdotool key y
    wait_exit 3
    kill -0 "$xvfb_pid" || fail "the X server went down"
    [ -s "$work/err" ] && fail "something on standard error"
    ;;

  reader-gone)
    # The reader of standard output has gone before the answer: exit 0 still.
    start_xvfb
    mkfifo "$work/pipe"
    ( "$askyn" Yes into a closed pipe >"$work/pipe" 2>"$work/err"; echo $? >"$work/status" ) &
    tool_pid=$!
    exec 4<"$work/pipe"
    exec 4<&-
    find_box askyn
    xdotool key Return
    wait_exit 3
    [ "$(cat "$work/status")" = 0 ] || fail "askyn ended with status $(cat "$work/status")"
    ;;

  no-display)
    # No display at all, then one that nobody serves: no box, nothing
    # written, status 0, at once. setsid leaves no terminal to fall back on.
    for display in unset ":65531"; do
      start=$(date +%s%N)
      if [ "$display" = unset ]; then
        env -u DISPLAY timeout 5 setsid -w "$askyn" Anyone there? >"$work/out" 2>"$work/err" </dev/null
      else
        DISPLAY=$display timeout 5 setsid -w "$askyn" Anyone there? >"$work/out" 2>"$work/err" </dev/null
      fi
      status=$?
      elapsed=$((($(date +%s%N) - start) / 1000000))
      [ "$status" -eq 0 ] || fail "DISPLAY $display: exit status $status"
      expect_output none
      [ "$elapsed" -lt 2000 ] || fail "DISPLAY $display: took $elapsed ms"
    done
    ;;

  depth8)
    # A screen of 8 bits whose default visual is PseudoColor, where XRender
    # would blend into false colours: the box is drawn in exactly the colours
    # of its look, none other, its text is there, and it answers.
    start_xvfb 1024x768x8
    start askyn Eight bits: Удалить файл? שלום
    find_box askyn
    import -window "$win" "$work/shot.png" || fail "no screenshot"
    # The background, the ink, the focus ring; the default button's face (as
    # it is, hovered, pressed), edge and label; the other's face (the same
    # three) and edge.
    look="f2f2f2 1f1f1f 262626 1c62c4 1755aa 12468c 103e7c ffffff fcfcfc e6e6e6 d0d0d0 808080"
    convert "$work/shot.png" -depth 8 txt:- | awk 'NR > 1 {print tolower(substr($3, 2, 6))}' | sort | uniq -c \
      >"$work/colours" || fail "no colours"
    while read -r count colour; do
      [[ " $look " == *" $colour "* ]] || fail "$count pixels of #$colour, a colour the box does not have"
    done <"$work/colours"
    ink=$(awk '$2 == "1f1f1f" {print $1}' "$work/colours")
    [ "${ink:-0}" -gt 100 ] || fail "hardly any text: ${ink:-0} pixels of ink"
    xdotool key y
    wait_exit 3
    expect_output yes
    # An emoji, which a colour font would draw with XRender alone, comes from
    # a plain font: the snowman is there in ink.
    start askyn ☃
    find_box askyn
    import -window "$win" "$work/emoji.png" || fail "no screenshot"
    ink=$(convert "$work/emoji.png" -crop "x40+0+0" +repage -depth 8 txt:- | grep -ic '#1f1f1f ')
    [ "$ink" -gt 10 ] || fail "the emoji is not drawn: $ink pixels of ink"
    xdotool key n
    wait_exit 3
    expect_output none
    ;;

  full-colormap)
    # An 8-bit PseudoColor screen whose colormap other programs have filled:
    # the box still shows, black and white standing in for the colours it
    # has no cell for (the default button's face black), and answers.
    start_xvfb 1024x768x8 -noreset
    "$probe" fill-colormap 30 >"$work/cells" &
    fake_pid=$!
    for _ in $(seq 100); do
      [ -s "$work/cells" ] && break
      sleep 0.05
    done
    [ "$(cat "$work/cells")" -gt 100 ] || fail "the colormap was not filled: $(cat "$work/cells") cells taken"
    start askyn Colormap full: Удалить файл?
    find_box askyn
    import -window "$win" "$work/shot.png" || fail "no screenshot"
    black=$(convert "$work/shot.png" -depth 8 txt:- | grep -ic '#000000 ')
    [ "$black" -gt 1000 ] || fail "no face on the default button: $black black pixels"
    xdotool key y
    wait_exit 3
    expect_output yes
    ;;

  missing-library)
    # A system without one of the libraries the box loads itself: no box on
    # the display, no crash, which with no terminal to fall back on (setsid)
    # is status 0, nothing written, at once. A box shown would wait for its
    # answer until killed.
    start_xvfb
    for library in libX11.so.6 libXrender.so.1 libXft.so.2 libharfbuzz.so.0 libfribidi.so.0 \
      libxkbcommon.so.0 libXrandr.so.2 libXinerama.so.1; do
      LD_PRELOAD=$1 HIDDEN_LIBRARY=$library timeout 5 setsid -w "$askyn" Anyone there? >"$work/out" 2>"$work/err" </dev/null
      status=$?
      [ "$status" -eq 0 ] || fail "without $library: exit status $status"
      expect_output none
      [ -s "$work/err" ] && fail "without $library: something on standard error"
    done
    # The hiding itself works: what is not hidden still shows a box.
    LD_PRELOAD=$1 HIDDEN_LIBRARY=libnothing.so.0 "$askyn" Shown. >"$work/out" 2>"$work/err" &
    tool_pid=$!
    find_box askyn
    xdotool key y
    wait_exit 3
    expect_output yes
    ;;

  mute-display)
    # A display that accepts the connection and then says nothing, answers
    # with a setup reply that never ends, or lets the connection be made and
    # then answers no question of the box's: the display is given up within
    # its time limit (5 s), which counts as no display; with no terminal to
    # fall back on (setsid), the tool ends with status 0, no output and
    # nothing on standard error.
    for mode in silent garbage questions; do
      fake_display_start "$work/fake-out" "$mode" || fail "$mode: $fake_why"
      start=$(date +%s%N)
      DISPLAY=127.0.0.1:$fake_number timeout 12 setsid -w "$askyn" Anyone there? >"$work/out" 2>"$work/err" </dev/null
      status=$?
      elapsed=$((($(date +%s%N) - start) / 1000000))
      kill "$fake_pid" 2>/dev/null
      wait "$fake_pid" 2>/dev/null
      fake_pid=
      [ "$status" -eq 0 ] || fail "$mode: exit status $status after $elapsed ms"
      expect_output none
      [ -s "$work/err" ] && fail "$mode: something on standard error"
      [ "$elapsed" -lt 9000 ] || fail "$mode: took $elapsed ms"
      # InternAtom (16): connected, and stopped at the box's first question.
      [ "$mode" != questions ] || grep -qx 'unanswered 16' "$work/fake-out" ||
        fail "$mode: the fake display stopped elsewhere: $(cat "$work/fake-out")"
    done
    ;;

  server-killed)
    # The X server ends under the box: the box answers nothing, status 0.
    start_xvfb
    start askyn The server will go.
    find_box askyn
    kill -9 "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
    wait_exit 2
    expect_output none
    ;;

  big-text)
    # 100 KiB of text: the box appears, fits the screen and answers.
    start_xvfb
    text=$(head -c 60000 /dev/zero | tr '\0' 'w'; for i in $(seq 4000); do printf 'line %d of many\n' "$i"; done)
    text=${text:0:102400}
    [ "${#text}" -eq 102400 ] || fail "the text is ${#text} bytes"
    start askyn "$text"
    find_box askyn
    eval "$(xdotool getwindowgeometry --shell "$win")"
    [ "$WIDTH" -le 1024 ] && [ "$HEIGHT" -le 768 ] || fail "box ${WIDTH}x$HEIGHT is larger than the screen"
    [ "$(dark_pixels)" -gt 2000 ] || fail "no text drawn"
    xdotool key Return
    wait_exit 3
    expect_output yes
    ;;

  zero-width)
    # Lines that nothing wraps: 200k zero-width spaces, and 195k combining
    # marks on three letters (an argument holds at most 128 KiB). The box
    # comes up and answers, with nothing on standard error.
    start_xvfb
    zwsp=$(printf '\u200b%.0s' $(seq 40000))
    acute=$(printf '\u0301%.0s' $(seq 65000))
    for kind in zwsp marks; do
      if [ "$kind" = zwsp ]; then
        start askyn "$zwsp" "$zwsp" "$zwsp" "$zwsp" "$zwsp"
      else
        start askyn "a$acute" "b$acute" "c$acute"
      fi
      find_box askyn
      xdotool key y
      wait_exit 5
      expect_output yes
      [ -s "$work/err" ] && fail "$kind: something on standard error"
    done
    ;;

  scripts)
    # Each text is drawn and its first line kept as a picture, to be told
    # apart as script-texts.sh says.
    start_xvfb
    . "$(dirname "${BASH_SOURCE[0]}")/../lib/script-texts.sh"
    for i in "${!script_names[@]}"; do
      start askyn "${script_texts[$i]}"
      find_box askyn
      text_line "${script_names[$i]}"
      xdotool key n
      wait_exit 3
      expect_output none
    done
    scripts_drawn_right same
    ;;

  monitors)
    # Two monitors: the box is centred on the one under the pointer, else on
    # the primary one, and a long text is cut to that monitor's height.
    two_monitors
    text=$(for i in $(seq 300); do printf 'line %d of many\n' "$i"; done)
    # pointer, the monitor expected, its rectangle
    for place in "2000 300 RIGHT 1280 0 1280 768" "100 900 LEFT 0 0 1280 1024" "2000 900 LEFT 0 0 1280 1024"; do
      read -r px py monitor mx my mw mh <<<"$place"
      xdotool mousemove "$px" "$py" || fail "xdotool mousemove"
      start askyn "$text"
      find_box askyn
      inside "$mx" "$my" "$mw" "$mh" || fail "pointer at $px,$py: box not inside $monitor: $(xwininfo -id "$win" | grep -E 'Absolute|Width|Height')"
      eval "$(xdotool getwindowgeometry --shell "$win")"
      cx=$((X + WIDTH / 2 - mx - mw / 2)) cy=$((Y + HEIGHT / 2 - my - mh / 2))
      [ "${cx#-}" -le 1 ] && [ "${cy#-}" -le 1 ] || fail "pointer at $px,$py: not centred on $monitor: ${WIDTH}x$HEIGHT+$X+$Y"
      # The text fills the monitor's height, not the screen's.
      [ "$HEIGHT" -gt $((mh - 100)) ] || fail "pointer at $px,$py: box ${HEIGHT} high on $monitor, $mh high"
      xdotool key n
      wait_exit 3
      expect_output none
    done
    ;;

  wm)
    # wm openbox|xfwm4 TOOL: under a window manager, on two monitors with the
    # pointer on the left one, over a window that had the focus first.
    wm=$1 tool=$2
    two_monitors
    start_wm "$wm"
    xdotool mousemove 300 300 || fail "xdotool mousemove"
    xmessage -name first "There first." >/dev/null 2>&1 &
    first_pid=$!
    first=$(search_class first 10)
    [ -n "$first" ] || fail "no first window; xmessage $(kill -0 "$first_pid" 2>/dev/null && echo is running || echo has gone)"
    # A window manager still starting up may take it over late: wait for its
    # frame, then have it activated.
    for _ in $(seq 200); do
      framed "$first" && break
      sleep 0.025
    done
    framed "$first" || fail "$wm has not framed the first window"
    for _ in $(seq 200); do
      [ "$(xdotool getwindowfocus 2>/dev/null)" = "$first" ] && break
      xdotool windowactivate "$first" 2>/dev/null
      sleep 0.025
    done
    [ "$(xdotool getwindowfocus)" = "$first" ] || fail "the first window never got the focus"
    start "$tool" Under a window manager.
    # Mapped and focused, the window manager agreeing, over the first window.
    find_box "$tool"
    xprop -root _NET_ACTIVE_WINDOW | grep -q "# $(printf '0x%x' "$win")" ||
      fail "$wm does not make the box active: $(xprop -root _NET_ACTIVE_WINDOW)"
    # Managed: the window manager has framed it, with the title it was given.
    framed "$win" || fail "$wm has not framed the box"
    props=$(xprop -id "$win" _NET_WM_NAME _NET_WM_ALLOWED_ACTIONS)
    grep -qxF '_NET_WM_NAME(UTF8_STRING) = "Сообщение"' <<<"$props" || fail "title: $props"
    # Inside the left monitor, about its middle: the window manager found it
    # there and left it there.
    inside 0 0 1280 1024 || fail "box not inside the left monitor: $(xwininfo -id "$win" | grep -E 'Absolute|Width|Height')"
    eval "$(xdotool getwindowgeometry --shell "$win")"
    cx=$((X + WIDTH / 2 - 640)) cy=$((Y + HEIGHT / 2 - 512))
    [ "${cx#-}" -le 64 ] && [ "${cy#-}" -le 64 ] || fail "box far from the left monitor's middle: ${WIDTH}x$HEIGHT+$X+$Y"
    # Not resizable: the window manager offers no resize and refuses one.
    grep -q '_NET_WM_ACTION_RESIZE' <<<"$props" && fail "$wm offers to resize the box: $props"
    width=$WIDTH height=$HEIGHT
    "$probe" wm-resize "$win" $((width + 200)) $((height + 150)) || fail "x11_probe wm-resize"
    sleep 0.3
    eval "$(xdotool getwindowgeometry --shell "$win")"
    [ "$WIDTH" = "$width" ] && [ "$HEIGHT" = "$height" ] || fail "$wm resized the box to ${WIDTH}x$HEIGHT"
    # Closing through the window manager: No on askyn, OK on tellok.
    "$probe" wm-close "$win" || fail "x11_probe wm-close"
    wait_exit 3
    expect_output none
    kill -0 "$first_pid" 2>/dev/null || fail "the first window went too"
    ;;

  wm-gone)
    # wm-gone let-go|click|remap: the window manager dies under the box,
    # which is put back on the root window. Nobody gives the focus then but
    # the box itself: when it is let go, when it is clicked anywhere, when it
    # is mapped again. Return, typed to whatever has the focus, then answers.
    # The pointer is off the box: the focus that a killed window manager
    # leaves (PointerRoot) would send the keys to a box under it anyway.
    start_xvfb
    start_wm openbox
    xmessage -name other -geometry +0+0 "Another window." >/dev/null 2>&1 &
    helper_pid=$!
    other=$(search_class other 10)
    [ -n "$other" ] || fail "no other window"
    start askyn The window manager will go.
    find_box askyn
    for _ in $(seq 200); do
      framed "$win" && break
      sleep 0.025
    done
    framed "$win" || fail "openbox has not framed the box"
    xdotool mousemove 1020 760 || fail "xdotool mousemove"
    kill -9 -- -"$wm_pid" 2>/dev/null
    wait "$wm_pid" 2>/dev/null
    wm_pid=
    for _ in $(seq 200); do
      framed "$win" || break
      sleep 0.025
    done
    framed "$win" && fail "the box is still in the dead window manager's frame"
    focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
    case $1 in
      click | remap)
        xdotool windowfocus --sync "$other" || fail "focus to the other window"
        focused "$other" || fail "the other window did not take the focus"
        ;;
    esac
    case $1 in
      click) xdotool mousemove --window "$win" 5 5 click 1 || fail "xdotool click" ;;
      remap)
        xdotool windowunmap --sync "$win" || fail "xdotool windowunmap"
        xdotool windowmap --sync "$win" || fail "xdotool windowmap"
        ;;
    esac
    for _ in $(seq 200); do
      focused "$win" && break
      sleep 0.025
    done
    focused "$win" || fail "after $1 the focus is on $(xdotool getwindowfocus 2>/dev/null), not the box"
    running || fail "the box ended before the key"
    xdotool key Return
    wait_exit 3
    expect_output yes
    ;;

  larger)
    # larger yes|no: a window made larger than asked (here with no window
    # manager, by another client) keeps its content centred: the buttons are
    # where the box's geometry centres them, and answer there.
    start_xvfb
    start askyn Bigger than asked.
    find_box askyn
    eval "$(xdotool getwindowgeometry --shell "$win")"
    xdotool windowsize "$win" $((WIDTH + 300)) $((HEIGHT + 200)) || fail "xdotool windowsize"
    sleep 0.3
    eval "$(xdotool getwindowgeometry --shell "$win")"
    point=$(button_point "$1") || exit 1
    read -r x y <<<"$point"
    xdotool mousemove --window "$win" "$x" "$y" || fail "xdotool mousemove"
    sleep 0.05
    xdotool click 1
    wait_exit 3
    [ "$1" = yes ] && expect_output yes || expect_output none
    ;;

  larger-rtl)
    # Right-to-left text in a window made wider than asked moves with the
    # rest of the content: half the extra width further from the right edge.
    start_xvfb
    start askyn 'שלום עולם'
    find_box askyn
    text_row before
    read -r _ right < <(ink before)
    before_margin=$((WIDTH - 1 - right))
    xdotool windowsize "$win" $((WIDTH + 300)) "$HEIGHT" || fail "xdotool windowsize"
    sleep 0.3
    text_row after
    read -r _ right < <(ink after)
    after_margin=$((WIDTH - 1 - right))
    [ $((after_margin - before_margin - 150)) -ge -1 ] && [ $((after_margin - before_margin - 150)) -le 1 ] ||
      fail "the text's right margin went from $before_margin to $after_margin in a window 300 wider, not 150 more"
    xdotool key n
    wait_exit 3
    expect_output none
    ;;

  hover)
    # The face of a button changes under the pointer, again when pressed,
    # and goes back when the pointer leaves; the other button's stays.
    start_xvfb
    start askyn Point at me.
    find_box askyn
    xdotool mousemove --window "$win" 5 5 || fail "xdotool mousemove"
    sleep 0.2
    rest_yes=$(face yes) rest_no=$(face no)
    for button in yes no; do
      point=$(button_point "$button") || exit 1
      read -r x y <<<"$point"
      xdotool mousemove --window "$win" "$x" "$y"
      sleep 0.2
      hovered=$(face "$button")
      [ "$button" = yes ] && rest=$rest_yes other=no other_rest=$rest_no || rest=$rest_no other=yes other_rest=$rest_yes
      [ "$hovered" != "$rest" ] || fail "$button looks the same under the pointer: $hovered"
      [ "$(face "$other")" = "$other_rest" ] || fail "$other changed while the pointer was on $button"
      xdotool mousedown 1
      sleep 0.2
      pressed=$(face "$button")
      [ "$pressed" != "$hovered" ] && [ "$pressed" != "$rest" ] || fail "$button pressed looks like $pressed"
      # Released elsewhere: no answer, and the face is at rest again.
      xdotool mousemove --window "$win" 5 5
      xdotool mouseup 1
      sleep 0.2
      [ "$(face "$button")" = "$rest" ] || fail "$button does not come back once the pointer left"
      still_up "a press on $button released elsewhere"
    done
    xdotool key n
    wait_exit 3
    expect_output none
    ;;

  no-randr)
    # A server without RandR (and without Xinerama): the box is centred on
    # the whole screen and answers.
    start_xvfb 1024x768x24 -extension RANDR
    xdpyinfo -queryExtensions | grep -q RANDR && fail "the server still has RandR"
    start askyn No monitors to read.
    find_box askyn
    eval "$(xdotool getwindowgeometry --shell "$win")"
    cx=$((X + WIDTH / 2 - 512)) cy=$((Y + HEIGHT / 2 - 384))
    [ "${cx#-}" -le 1 ] && [ "${cy#-}" -le 1 ] || fail "not centred on the screen: ${WIDTH}x$HEIGHT+$X+$Y"
    xdotool key y
    wait_exit 3
    expect_output yes
    ;;

  rtl)
    # Hebrew is drawn right to left and right-aligned: as the same letters
    # in the order they are seen, forced left to right (LRO ... PDF), and
    # not as they are stored; its ink ends where Latin text's starts, at the
    # margin of the box, on the other side.
    start_xvfb
    box_row hebrew 'שלום עולם'
    box_row seen $'\u202dםלוע םולש\u202c'
    box_row stored $'\u202dשלום עולם\u202c'
    box_row latin 'Shalom olam'
    same hebrew seen || fail "Hebrew is not drawn right to left"
    same hebrew stored && fail "Hebrew is drawn in the order it is stored"
    read -r hebrew_left hebrew_right < <(ink hebrew)
    read -r latin_left latin_right < <(ink latin)
    width=$(identify -format %w "$work/hebrew.png")
    [ $((width - 1 - hebrew_right)) -le $((latin_left + 2)) ] && [ "$hebrew_left" -gt $((width / 3)) ] ||
      fail "Hebrew is not right-aligned: ink $hebrew_left-$hebrew_right of $width, Latin from $latin_left"
    ;;

  arabic)
    # Arabic letters join: four beh as the box draws them look like the
    # joined forms (initial, medial, medial, final), not like four
    # isolated ones.
    start_xvfb
    box_row text 'بببب'
    box_row joined 'ﺑﺒﺒﺐ'
    box_row isolated 'ﺏﺏﺏﺏ'
    same text joined || fail "Arabic letters are not joined"
    same text isolated && fail "Arabic letters are drawn alone"
    # The wrap measures words as shaped: a word of 60 beh (shorter than the
    # pieces a long word is shaped in) makes the box as wide as its joined
    # forms do, narrower than 60 isolated ones.
    beh=$(printf 'ب%.0s' $(seq 60))
    medial=$(printf 'ﺒ%.0s' $(seq 58))
    isolated=$(printf 'ﺏ%.0s' $(seq 60))
    shaped_width=$(box_width "$beh")
    joined_width=$(box_width "ﺑ${medial}ﺐ")
    isolated_width=$(box_width "$isolated")
    [ "$shaped_width" = "$joined_width" ] && [ "$shaped_width" -lt "$isolated_width" ] ||
      fail "the box is $shaped_width wide for a joined word, $joined_width for its joined forms, $isolated_width for isolated ones"
    ;;

  devanagari)
    # Ka, virama, ssa is the conjunct ksha; a zero-width non-joiner after the
    # virama asks for the letters apart, which must look different.
    start_xvfb
    box_row conjunct 'क्ष'
    box_row apart $'क्\u200cष'
    same conjunct apart && fail "Devanagari conjunct not formed"
    ;;

  tabs)
    # A tab goes to a stop in pixels: the b after one narrow letter, after
    # three wide ones and after four thin ones ends in the same column, and
    # that column is past the wide letters.
    start_xvfb
    box_row narrow $'a\tb'
    box_row wide $'WWW\tb'
    box_row thin $'iiii\tb'
    box_row wide_alone 'WWW'
    read -r _ narrow_end < <(ink narrow)
    read -r _ wide_end < <(ink wide)
    read -r _ thin_end < <(ink thin)
    read -r _ alone_end < <(ink wide_alone)
    [ "$narrow_end" = "$wide_end" ] && [ "$narrow_end" = "$thin_end" ] ||
      fail "the b after a tab ends at $narrow_end, $wide_end and $thin_end"
    [ "$wide_end" -gt "$alone_end" ] || fail "the tab stop is not past WWW"
    # The stop is eight of the font's average character widths, as Windows
    # takes it (tmAveCharWidth: the OS/2 table's xAvgCharWidth), read here
    # from the font file itself: 10 points at 96 dpi.
    stop=$(python3 - "$(fc-match -f '%{file}' sans-serif)" <<'PY_END'
import struct, sys
data = open(sys.argv[1], "rb").read()
tables = {data[12 + 16 * i:16 + 16 * i]: struct.unpack(">I", data[20 + 16 * i:24 + 16 * i])[0]
          for i in range(struct.unpack(">H", data[4:6])[0])}
average = struct.unpack(">h", data[tables[b"OS/2"] + 2:tables[b"OS/2"] + 4])[0]
units = struct.unpack(">H", data[tables[b"head"] + 18:tables[b"head"] + 20])[0]
print(8 * round(average * (10 * 96 / 72) / units))
PY_END
)
    [ -n "$stop" ] || fail "no average character width in the font"
    # (The text rule drops blanks and tabs that start the text: a letter
    # comes first.)
    box_row b_alone 'b'
    read -r _ alone_end < <(ink b_alone)
    [ "$narrow_end" -eq $((alone_end + stop)) ] ||
      fail "the first tab stop is $((narrow_end - alone_end)) pixels on, not eight average widths ($stop)"
    ;;

  emoji)
    # Emoji come in colour, from the colour font, even those the primary
    # font has a plain glyph for (the hot beverage); the text around them
    # stays grey.
    start_xvfb
    for text in $'\U0001F600' $'\u2615' $'\U0001F44D\U0001F3FD'; do
      box_row emoji "$text"
      colour=$(chroma emoji)
      [ "$colour" -gt 15 ] || fail "no colour in $(printf %s "$text" | od -An -tx1): chroma $colour%"
    done
    box_row text 'plain text'
    colour=$(chroma text)
    [ "$colour" -lt 5 ] || fail "plain text in colour: chroma $colour%"
    ;;

  emoji-sequences)
    # Sequences joined by ZWJ, with U+FE0F, skin tones, tags and keycaps are
    # one glyph of the colour font: no wider than one plain emoji, not a
    # flag and a rainbow side by side.
    start_xvfb
    emoji_row plain $'\U0001F600'
    plain=$(drawn_width plain)
    # Each with the least colour its glyph has: the eye in the speech
    # bubble is grey but for its iris, and the family grey at this size
    # (its width alone tells it whole, "-").
    for entry in 15:$'\U0001F3F3\uFE0F\u200D\U0001F308' 15:$'\U0001F3F3\uFE0F\u200D\u26A7\uFE0F' \
      15:$'\u2764\uFE0F\u200D\U0001F525' 3:$'\U0001F441\uFE0F\u200D\U0001F5E8\uFE0F' 15:$'1\uFE0F\u20E3' \
      15:$'\U0001F44D\U0001F3FD' 15:$'\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F' \
      -:$'\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466' 15:$'\U0001F1EB\U0001F1F7'; do
      least=${entry%%:*} text=${entry#*:}
      emoji_row sequence "$text"
      width=$(drawn_width sequence)
      colour=$(chroma sequence)
      what=$(printf %s "$text" | od -An -tx1 | tr -s ' \n' ' ')
      [ "$least" = - ] || [ "$colour" -gt "$least" ] || fail "no colour in$what: chroma $colour%"
      [ $((width * 10)) -le $((plain * 13)) ] || fail "$what drawn in pieces: $width px wide, one emoji $plain px"
      echo "$what: $width px (one emoji $plain px), chroma $colour%"
    done
    ;;

  emoji-wrap)
    # Sixty families in a row, no blank between them, wrap between families:
    # every line starts with the glyph the first line starts with, never
    # with a lone member of a family.
    start_xvfb
    family=$'\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466'
    emoji_row one "$family"
    glyph=$(drawn_width one)
    text=
    for _ in $(seq 60); do text+=$family; done
    start askyn "$text"
    find_box askyn
    import -window "$win" "$work/wrap.png" || fail "no screenshot"
    xdotool key n
    wait_exit 3
    expect_output none
    left=$(convert "$work/wrap.png" -crop "x40+0+0" +repage -fuzz 10% -trim -format '%X' info:) || fail "no text"
    left=${left#+}
    text_lines wrap "$left" "$glyph" >"$work/lines"
    [ "$(wc -l <"$work/lines")" -ge 2 ] || fail "the families did not wrap: $(cat "$work/lines")"
    n=0
    while read -r first last; do
      convert "$work/wrap.png" -crop "${glyph}x$((last - first + 1))+$left+$first" +repage "$work/start$n.png"
      if [ "$n" -gt 0 ]; then
        same start0 "start$n" || fail "line $((n + 1)) does not start with a whole family (rows $first-$last)"
      fi
      n=$((n + 1))
    done <"$work/lines"
    ;;

  *)
    fail "unknown case"
    ;;
esac
exit 0
