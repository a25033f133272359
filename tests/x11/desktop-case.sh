#!/usr/bin/env bash
# One end-to-end case of the X11 box's desktop habits (the clipboard, the
# dark look, right-to-left order, what it tells the window manager), under
# an Xvfb of its own:
#   desktop-case.sh ASKYN TELLOK CASE [ARG...]
# Every wait is bounded; the trap takes down what the case started.
set -u

askyn=$1 tellok=$2 name=$3
shift 3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
tool_pid=
helper_pid=
bus_pid=
wm_pid=
xvfb_pid=

cleanup() {
  [ -n "$tool_pid" ] && kill -9 "$tool_pid" 2>/dev/null
  [ -n "$helper_pid" ] && kill -9 "$helper_pid" 2>/dev/null
  [ -n "$bus_pid" ] && kill -9 "$bus_pid" 2>/dev/null
  # The window manager leads a process group of its own.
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

. "$here/../../scripts/lib/xvfb.sh"
. "$here/../../scripts/lib/session-bus.sh"
. "$here/../lib/box-case.sh"

start_xvfb() {
  xvfb_start "$work" 1024x768x24 "$@" || fail "Xvfb did not start"
}

# clipboard [TARGET]: what the CLIPBOARD selection holds now.
clipboard() {
  timeout 5 xclip -o -selection clipboard ${1:+-t "$1"} 2>"$work/xclip.err"
}

# expected_copy TEXT YES NO...: the box's copy, in Windows' layout with LF.
expected_copy() {
  local rule=---------------------------
  printf '%s\n%s\n%s\n%s\n%s\n' "$rule" "Сообщение" "$rule" "$1" "$rule"
  shift
  local label
  for label in "$@"; do printf '%s   ' "$label"; done
  printf '\n%s\n' "$rule"
}

# start_bus: a session bus of the case's own, in DBUS_SESSION_BUS_ADDRESS.
start_bus() {
  dbus-daemon --config-file="$(session_bus_config "$work")" --nofork --nopidfile --print-address=3 3>"$work/bus" \
    >/dev/null 2>&1 &
  bus_pid=$!
  for _ in $(seq 100); do [ -s "$work/bus" ] && break; sleep 0.05; done
  [ -s "$work/bus" ] || fail "no session bus"
  export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
}

# start_portal VALUE|mute: the fake portal on the case's bus.
start_portal() {
  # The box asks only where a portal is installed: its service file.
  export XDG_DATA_HOME=$work/data
  mkdir -p "$XDG_DATA_HOME/dbus-1/services"
  printf '[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec=/bin/false\n' \
    >"$XDG_DATA_HOME/dbus-1/services/org.freedesktop.portal.Desktop.service"
  /usr/bin/python3 "$here/fake-portal.py" "$1" >"$work/portal" 2>&1 &
  helper_pid=$!
  for _ in $(seq 200); do grep -q ready "$work/portal" && break; sleep 0.05; done
  grep -q ready "$work/portal" || fail "the fake portal did not start: $(cat "$work/portal")"
}

# shown_scheme TOOL TEXT: "dark" or "light", from the box's window in a
# screenshot: most of it is its background. Also the milliseconds from the
# start to a box with the focus, in $took.
shown_scheme() {
  local started
  started=$(date +%s%N)
  start "$1" "$2"
  find_box "$1"
  took=$((($(date +%s%N) - started) / 1000000))
  import -window "$win" "$work/scheme.png" || fail "no screenshot"
  local mean
  mean=$(convert "$work/scheme.png" -colorspace gray -format '%[fx:int(100*mean)]' info:)
  xdotool key Return
  wait_exit 3
  [ "$mean" -lt 40 ] && echo dark || echo light
}

case $name in
  copy)
    # Ctrl+C and Ctrl+Insert copy the box and answer nothing; the copy is
    # there in every form offered, and refused in others.
    start_xvfb
    start askyn Copy this, «please».
    find_box askyn
    expected_copy "Copy this, «please»." Yes No >"$work/expected"
    xdotool key ctrl+c
    sleep 0.3
    running || fail "Ctrl+C ended the box"
    clipboard >"$work/utf8" || fail "no copy: $(cat "$work/xclip.err")"
    cmp -s "$work/expected" "$work/utf8" || fail "copied: $(od -c "$work/utf8" | head -n 12)"
    clipboard TEXT >"$work/text" || fail "no TEXT"
    cmp -s "$work/expected" "$work/text" || fail "TEXT: $(cat "$work/text")"
    # STRING is Latin-1: the caption's Cyrillic as question marks, « » kept.
    clipboard STRING | iconv -f LATIN1 -t UTF-8 >"$work/string" || fail "no STRING"
    sed 's/Сообщение/?????????/' "$work/expected" | cmp -s - "$work/string" || fail "STRING: $(cat "$work/string")"
    targets=$(clipboard TARGETS) || fail "no TARGETS"
    for target in TARGETS MULTIPLE UTF8_STRING STRING TEXT; do
      grep -qx "$target" <<<"$targets" || fail "$target not offered: $targets"
    done
    clipboard image/png >/dev/null && fail "image/png was given"
    # Several targets at once, as clipboard managers ask: the one not offered
    # comes back as None, the others converted.
    multiple=$(timeout 10 /usr/bin/python3 -c '
import time
from Xlib import X, display
d = display.Display()
w = d.screen().root.create_window(0, 0, 1, 1, 0, d.screen().root_depth)
A = d.intern_atom
pairs = [A("UTF8_STRING"), A("P1"), A("image/png"), A("P2"), A("STRING"), A("P3")]
w.change_property(A("MULTI"), A("ATOM_PAIR"), 32, pairs)
w.convert_selection(A("CLIPBOARD"), A("MULTIPLE"), A("MULTI"), X.CurrentTime)
d.flush()
end = time.monotonic() + 5
while time.monotonic() < end:
    if not d.pending_events():
        time.sleep(0.01)
        continue
    e = d.next_event()
    if e.type == X.SelectionNotify:
        if e.property == X.NONE:
            print("refused")
            break
        back = list(w.get_full_property(A("MULTI"), X.AnyPropertyType).value)
        print(back == [pairs[0], pairs[1], pairs[2], X.NONE, pairs[4], pairs[5]],
              w.get_full_property(A("P1"), X.AnyPropertyType).value.decode().count("Yes   No"),
              w.get_full_property(A("P2"), X.AnyPropertyType),
              w.get_full_property(A("P3"), X.AnyPropertyType).value.count(b"?????????"))
        break
') || fail "MULTIPLE: no answer"
    [ "$multiple" = "True 1 None 1" ] || fail "MULTIPLE gave: $multiple"
    # A copy of the new box replaces another client's.
    printf 'other' | timeout 5 xclip -i -selection clipboard -loops 1 &
    helper_pid=$!
    sleep 0.3
    [ "$(clipboard)" = other ] || fail "the other client's copy was not taken"
    wait "$helper_pid" 2>/dev/null
    helper_pid=
    xdotool key ctrl+Insert
    sleep 0.3
    clipboard >"$work/again" || fail "no copy after Ctrl+Insert"
    cmp -s "$work/expected" "$work/again" || fail "Ctrl+Insert copied: $(cat "$work/again")"
    running || fail "Ctrl+Insert ended the box"
    expect_output none
    xdotool key Return
    wait_exit 3
    expect_output yes
    ;;

  copy-russian)
    # The labels in the user's language, under the Cyrillic group of the
    # keyboard: Ctrl and the key engraved C.
    start_xvfb
    LC_ALL=ru_RU.UTF-8 start tellok Готово.
    find_box tellok
    xdotool key ctrl+c
    sleep 0.3
    expected_copy "Готово." ОК >"$work/expected"
    clipboard >"$work/utf8" || fail "no copy"
    cmp -s "$work/expected" "$work/utf8" || fail "copied: $(cat "$work/utf8")"
    xdotool key Return
    wait_exit 3
    ;;

  copy-manager)
    # A clipboard manager keeps the copy once the box has gone; the answer is
    # written before the box hands the copy over.
    start_xvfb
    /usr/bin/python3 "$here/clipboard-manager.py" 20 >"$work/manager" 2>&1 &
    helper_pid=$!
    for _ in $(seq 100); do grep -q ready "$work/manager" && break; sleep 0.05; done
    grep -q ready "$work/manager" || fail "the clipboard manager did not start: $(cat "$work/manager")"
    start askyn Keep me.
    find_box askyn
    xdotool key ctrl+c
    sleep 0.2
    xdotool key y
    wait_exit 3
    expect_output yes
    grep -q saved "$work/manager" || fail "the manager was not given the copy: $(cat "$work/manager")"
    expected_copy "Keep me." Yes No >"$work/expected"
    clipboard >"$work/kept" || fail "nothing kept: $(cat "$work/xclip.err")"
    cmp -s "$work/expected" "$work/kept" || fail "kept: $(cat "$work/kept")"
    ;;

  copy-no-manager)
    # Without a manager the copy goes with the box, at once.
    start_xvfb
    start askyn Gone.
    find_box askyn
    xdotool key ctrl+c
    sleep 0.2
    started=$(date +%s%N)
    xdotool key y
    wait_exit 3
    took=$((($(date +%s%N) - started) / 1000000))
    expect_output yes
    # The handover waits a second at most; with nobody to hand to, not at all.
    [ "$took" -lt 900 ] || fail "the box took $took ms to end with no clipboard manager"
    clipboard >/dev/null && fail "a copy outlived the box with no manager"
    ;;

  copy-stalled)
    # A manager whose server stops as the box ends: the answer comes first,
    # and the box ends within the handover's limit.
    start_xvfb
    /usr/bin/python3 "$here/clipboard-manager.py" 20 >"$work/manager" 2>&1 &
    helper_pid=$!
    for _ in $(seq 100); do grep -q ready "$work/manager" && break; sleep 0.05; done
    grep -q ready "$work/manager" || fail "the clipboard manager did not start"
    # Through a FIFO, to see the answer while the tool is still running.
    mkfifo "$work/fifo"
    "$askyn" Stalled. >"$work/fifo" 2>"$work/err" &
    tool_pid=$!
    exec 5<"$work/fifo"
    find_box askyn
    xdotool key ctrl+c
    sleep 0.2
    xdotool key --delay 0 y && kill -STOP "$xvfb_pid"
    started=$(date +%s%N)
    IFS= read -r -t 3 line <&5 || fail "no answer while the server is stopped"
    [ "$line" = 1 ] || fail "answer: $line"
    for _ in $(seq 120); do running || break; sleep 0.025; done
    took=$((($(date +%s%N) - started) / 1000000))
    running && fail "the box still runs $took ms after its answer, the server stopped"
    kill -CONT "$xvfb_pid"
    ;;

  client-machine)
    # WM_CLIENT_MACHINE names this host, beside _NET_WM_PID.
    start_xvfb
    for tool in askyn tellok; do
      start "$tool" Where am I?
      find_box "$tool"
      props=$(xprop -id "$win" WM_CLIENT_MACHINE _NET_WM_PID)
      grep -qxF "WM_CLIENT_MACHINE(STRING) = \"$(uname -n)\"" <<<"$props" || fail "$tool: $props"
      grep -qxF "_NET_WM_PID(CARDINAL) = $tool_pid" <<<"$props" || fail "$tool pid: $props"
      xdotool key Return
      wait_exit 3
    done
    ;;

  transient | transient-wm)
    # WINDOWID names a window inside a top-level one, as a terminal's: the box
    # is transient for the top-level. Under a window manager that is the
    # window it gave WM_STATE, inside the frame it made.
    start_xvfb
    if [ "$name" = transient-wm ]; then
      setsid openbox --sm-disable >"$work/wm.log" 2>&1 &
      wm_pid=$!
      for _ in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
      done
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "openbox did not start"
    fi
    /usr/bin/python3 -c '
import sys, time
from Xlib import X, display
d = display.Display()
root = d.screen().root
top = root.create_window(10, 10, 300, 200, 0, d.screen().root_depth, X.InputOutput)
inner = top.create_window(5, 5, 100, 100, 0, d.screen().root_depth, X.InputOutput)
inner.map(); top.map(); d.sync()
print(top.id, inner.id, flush=True)
time.sleep(30)' >"$work/caller" &
    helper_pid=$!
    for _ in $(seq 100); do [ -s "$work/caller" ] && break; sleep 0.05; done
    read -r top inner <"$work/caller" || fail "no caller window"
    if [ -n "$wm_pid" ]; then
      for _ in $(seq 200); do
        xprop -id "$top" WM_STATE 2>/dev/null | grep -q 'window state' && break
        sleep 0.025
      done
      xprop -id "$top" WM_STATE | grep -q 'window state' || fail "openbox has not managed the caller"
      parent=$(xwininfo -tree -id "$top" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
      root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
      [ "$parent" != "$root" ] || fail "openbox has not framed the caller"
    fi
    for id in "$inner" "$top" "$(printf '0x%x' "$inner")"; do
      WINDOWID=$id start askyn Above you.
      find_box askyn
      props=$(xprop -id "$win" WM_TRANSIENT_FOR)
      [ "$props" = "WM_TRANSIENT_FOR(WINDOW): window id # $(printf '0x%x' "$top")" ] ||
        fail "WINDOWID=$id: $props, not $(printf '0x%x' "$top")"
      xdotool key n
      wait_exit 3
      expect_output none
    done
    ;;

  transient-bogus)
    # A WINDOWID that names no window, or is no number, is no caller: no
    # property, no error, and the box answers as ever.
    start_xvfb
    # A window made and destroyed: its id is one the server has seen.
    gone=$(/usr/bin/python3 -c '
from Xlib import X, display
d = display.Display()
w = d.screen().root.create_window(0, 0, 10, 10, 0, d.screen().root_depth, X.InputOutput)
w.destroy(); d.sync(); print(w.id)')
    [ -n "$gone" ] || fail "no window to destroy"
    for id in "$gone" 123456789 0x1fffffff not-a-number 12abc "" -5 99999999999999999999; do
      WINDOWID=$id start askyn Nobody above.
      find_box askyn
      props=$(xprop -id "$win" WM_TRANSIENT_FOR)
      grep -q 'not found' <<<"$props" || fail "WINDOWID=$id gave $props"
      xdotool key y
      wait_exit 3
      expect_output yes
      [ -s "$work/err" ] && fail "WINDOWID=$id: something on standard error"
    done
    ;;

  rtl-order)
    # In a language written right to left the row is mirrored: the default
    # button, Yes, is the accented one on the right, and a click there is
    # Yes. In English it is on the left.
    start_xvfb
    for locale in he_IL.UTF-8 ar_EG.UTF-8 fa_IR.UTF-8 C.UTF-8; do
      LC_ALL=$locale start askyn Which side?
      find_box askyn
      eval "$(xdotool getwindowgeometry --shell "$win")"
      import -window "$win" "$work/shot.png" || fail "no screenshot"
      # The accent's face: where the default button is drawn.
      accent=$(convert "$work/shot.png" -fill white +opaque '#1c62c4' -fill black -opaque '#1c62c4' \
        -negate -format '%@' info:) || fail "no accent"
      size=${accent%%+*} offset=${accent#*+}
      ax=$((${offset%%+*} + ${size%%x*} / 2)) ay=$((${offset#*+} + ${size#*x} / 2))
      [ "${size%%x*}" -gt 40 ] || fail "$locale: no accented button ($accent)"
      case $locale in
        C.*) [ "$ax" -lt $((WIDTH / 2)) ] || fail "$locale: Yes at $ax of $WIDTH, not on the left" ;;
        *) [ "$ax" -gt $((WIDTH / 2)) ] || fail "$locale: Yes at $ax of $WIDTH, not on the right" ;;
      esac
      # The label is drawn inside it: pixels of the accent's ink.
      light=$(convert "$work/shot.png" -crop "$size+${offset%%+*}+${offset#*+}" -colorspace gray \
        -threshold 70% -format '%[fx:int(mean*w*h+0.5)]' info:)
      [ "$light" -gt 20 ] || fail "$locale: no label on Yes ($light light pixels in $accent)"
      xdotool mousemove --window "$win" "$ax" "$ay" click 1
      wait_exit 3
      expect_output yes
    done
    # The arrows go the way they point: Left from Yes is No in Hebrew, and
    # Right from No is Yes again; past the end the focus wraps round, as on
    # an English row.
    for keys in "Left Return:none" "Left Right Return:yes" "Right Return:none"; do
      LC_ALL=he_IL.UTF-8 start askyn Which way?
      find_box askyn
      # shellcheck disable=SC2086
      xdotool key --delay 50 ${keys%%:*}
      wait_exit 3
      expect_output "${keys#*:}"
    done
    ;;

  portal-dark)
    # A portal that says dark (1) gives the dark look; light (2) and no
    # preference (0) the light one.
    start_xvfb
    start_bus
    for value in 1 2 0; do
      start_portal "$value"
      scheme=$(shown_scheme tellok Dark or light?) || exit 1
      case $value in
        1) [ "$scheme" = dark ] || fail "the portal said dark, the box was $scheme" ;;
        *) [ "$scheme" = light ] || fail "the portal said $value, the box was $scheme" ;;
      esac
      kill "$helper_pid" 2>/dev/null
      wait "$helper_pid" 2>/dev/null
      helper_pid=
    done
    # Where no portal is installed (no service file in the session bus's
    # folders) the box asks nothing, whoever holds the name.
    start_portal 1
    rm "$XDG_DATA_HOME/dbus-1/services/org.freedesktop.portal.Desktop.service"
    scheme=$(shown_scheme tellok Dark or light?) || exit 1
    [ "$scheme" = light ] || fail "no portal installed, yet the box was $scheme"
    ;;

  portal-mute)
    # A portal that never answers, and a bus with none: the box comes up in
    # the usual time, light.
    start_xvfb
    start_bus
    scheme=$(shown_scheme askyn No portal here.) || exit 1
    [ "$scheme" = light ] || fail "no portal, yet $scheme"
    start_portal mute
    for _ in 1 2; do
      started=$(date +%s%N)
      scheme=$(shown_scheme askyn A mute portal.) || exit 1
      took=$((($(date +%s%N) - started) / 1000000))
      [ "$scheme" = light ] || fail "a mute portal, yet $scheme"
      # The portal's limit is a quarter of a second; the rest is the box's
      # own start and the screenshot.
      [ "$took" -lt 2500 ] || fail "the box took $took ms with a mute portal"
    done
    ;;

  resource-dark)
    # askyn.colorScheme, tellok.colorScheme and *colorScheme in the server's
    # resources, and a resource that says light over a portal that says dark.
    # -noreset: the resources must outlive xrdb, the server's only client.
    start_xvfb -noreset
    echo 'askyn.colorScheme: dark' | xrdb -nocpp -merge
    [ "$(shown_scheme askyn Dark by name.)" = dark ] || fail "askyn.colorScheme: dark gave light"
    [ "$(shown_scheme tellok Not me.)" = light ] || fail "askyn's resource made tellok dark"
    echo '*colorScheme: Dark' | xrdb -nocpp -load
    [ "$(shown_scheme tellok Dark for all.)" = dark ] || fail "*colorScheme: Dark gave light"
    start_bus
    start_portal 1
    echo 'tellok.colorScheme: light' | xrdb -nocpp -load
    [ "$(shown_scheme tellok Light by name.)" = light ] || fail "tellok.colorScheme: light lost to the portal"
    [ "$(shown_scheme askyn Dark by the portal.)" = dark ] || fail "the portal's dark lost"
    ;;

  *)
    fail "no such case"
    ;;
esac
exit 0
