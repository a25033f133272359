#!/usr/bin/env bash
# One end-to-end case of the box with a screen reader's view of it, under an
# Xvfb and a session bus of its own, with at-spi2-core's bus launcher and
# registry, and a pyatspi client (client.py) in the reader's place:
#   run-case.sh ASKYN TELLOK PROBE CASE
# Every wait is bounded; the trap takes down what the case started.
set -u

if [ "${1:-}" != --inside ]; then
  # The private session bus: dbus-run-session ends it when the case ends.
  exec timeout -k 5 50 dbus-run-session -- bash "$0" --inside "$@"
fi
shift
askyn=$1 tellok=$2 probe=$3 name=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
tool_pid=
client_pid=
registry_pid=

cleanup() {
  [ -n "$tool_pid" ] && kill -9 "$tool_pid" 2>/dev/null
  [ -n "$client_pid" ] && kill -9 "$client_pid" 2>/dev/null
  [ -n "$fake_pid" ] && kill -9 "$fake_pid" 2>/dev/null
  [ -n "$registry_pid" ] && kill -9 "$registry_pid" 2>/dev/null
  a11y_bus_stop
  xvfb_stop
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL [$name]: $*" >&2
  exit 1
}

. "$here/../../scripts/lib/xvfb.sh"
. "$here/../../scripts/lib/a11y-bus.sh"
# The launcher's sockets go in the case's own folder, and its settings are
# read from memory, not from the user's dconf.
export XDG_RUNTIME_DIR=$work/runtime GSETTINGS_BACKEND=memory
mkdir -m 700 "$XDG_RUNTIME_DIR"
# -noreset: a property set on the root window stays when the client that
# set it leaves.
xvfb_start "$work" 1024x768x24 -noreset || fail "Xvfb did not start"

# start_bus on|off: the accessibility bus, assistive technology on or off.
start_bus() {
  a11y_bus_start "$1" || fail "no accessibility bus"
}

. "$here/../lib/box-case.sh"

# The box's place on the screen and the middle of each button in it, for the
# client to hold the extents it reads against.
describe_box() {
  eval "$(xdotool getwindowgeometry --shell "$win")"
  echo "window $X $Y $WIDTH $HEIGHT"
  local b point
  for b in "$@"; do
    point=$("$probe" button "$win" "$b") || fail "x11_probe button $b"
    echo "button $b $point"
  done
}

# ended STATUS: waits (5 s at most) for the tool to end, and checks it did
# with status 0.
ended() {
  local _
  for _ in $(seq 200); do
    kill -0 "$tool_pid" 2>/dev/null || break
    sleep 0.025
  done
  kill -0 "$tool_pid" 2>/dev/null && fail "the tool is still up"
  wait "$tool_pid"
  local status=$?
  tool_pid=
  [ "$status" -eq 0 ] || fail "exit status $status"
}

# expect yes|none: what the tool wrote.
expect() {
  local want=
  [ "$1" = yes ] && want=1
  [ "$(cat "$work/out")" = "$want" ] || fail "wrote '$(od -c "$work/out" | head -n 3)', wanted '$want'"
  [ "$1" != yes ] || [ "$(od -An -c "$work/out" | tr -d ' ')" = '1\n' ] || fail "the answer line is not 1 and a line feed"
}

client() {
  timeout 30 /usr/bin/python3 "$here/client.py" "$@"
}

# fake_bus drop|hold|flood: a bus of fake-bus.py's, which the root window
# names as the accessibility bus; its pid in fake_pid. The box is told by the
# session bus that assistive technology is on.
fake_pid=
fake_bus() {
  start_bus on
  /usr/bin/python3 "$here/fake-bus.py" "$work/fake-bus" "$work/embedding" "$1" &
  fake_pid=$!
  for _ in $(seq 200); do # 10 s
    [ -S "$work/fake-bus" ] && break
    sleep 0.05
  done
  [ -S "$work/fake-bus" ] || fail "the fake bus did not listen"
  xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "unix:path=$work/fake-bus" || fail "xprop"
}

# fake_bus_ended: waits (20 s at most) for the fake bus to end, and checks
# that it saw the box ask to be embedded and ended well.
fake_bus_ended() {
  for _ in $(seq 400); do
    kill -0 "$fake_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$fake_pid" 2>/dev/null && fail "the fake bus is still up"
  wait "$fake_pid" || fail "the fake bus failed"
  fake_pid=
  [ -e "$work/embedding" ] || fail "the box never asked to be embedded"
}

# sockets_of_box N: waits (5 s at most) until the box holds N sockets.
sockets_of_box() {
  local sockets
  for _ in $(seq 100); do
    sockets=$(find "/proc/$tool_pid/fd" -lname 'socket:*' | wc -l)
    [ "$sockets" -eq "$1" ] && return 0
    sleep 0.05
  done
  fail "the box holds $sockets sockets, not $1"
}

text='Delete the old backups? Удалить старые копии, чтобы освободить место на диске?'

case $name in
  tree.askyn | tree.tellok | tree.larger)
    # tree.larger: askyn in a window another client made larger, where the
    # box centres its content: the reader is told where the parts are now.
    tool=${name#tree.}
    [ "$tool" = larger ] && tool=askyn
    start_bus on
    start "$tool" "$text"
    find_box "$tool"
    if [ "$name" = tree.larger ]; then
      eval "$(xdotool getwindowgeometry --shell "$win")"
      xdotool windowsize "$win" $((WIDTH + 300)) $((HEIGHT + 200)) || fail "xdotool windowsize"
      sleep 0.3
    fi
    if [ "$tool" = askyn ]; then buttons='yes no'; else buttons=ok; fi
    describe_box $buttons >"$work/places"
    client tree "$tool" "$text" "$work/places" || fail "the reader's view"
    xdotool key Escape Tab Return
    ended
    expect none
    ;;
  properties.askyn | properties.tellok)
    # Every property of every object, read by name and all at once.
    tool=${name#properties.}
    start_bus on
    start "$tool" "$text"
    find_box "$tool"
    client properties "$tool" || fail "the properties"
    xdotool key Escape Tab Return
    ended
    expect none
    ;;
  focus)
    # The reader sees the focus move with a key, then the box answers from
    # the key as before.
    start_bus on
    start askyn "$text"
    find_box askyn
    client focus askyn No || fail "no focus event on No"
    xdotool key Return
    ended
    expect none
    ;;
  activate.askyn | activate.tellok)
    # A reader that is there first hears the window come up, then its
    # focused button.
    tool=${name#activate.}
    start_bus on
    client activate "$tool" "$work/ready" &
    client_pid=$!
    for _ in $(seq 200); do # 10 s
      [ -e "$work/ready" ] && break
      sleep 0.05
    done
    [ -e "$work/ready" ] || fail "the reader did not start"
    start "$tool" "$text"
    find_box "$tool"
    wait "$client_pid" || fail "the reader did not hear the box come up"
    client_pid=
    xdotool key Escape Tab Return
    ended
    expect none
    ;;
  click.yes | click.no | click.ok)
    start_bus on
    button=${name#click.}
    tool=askyn
    [ "$button" = ok ] && tool=tellok
    start "$tool" "$text"
    find_box "$tool"
    case $button in yes) label=Yes ;; no) label=No ;; ok) label=OK ;; esac
    client click "$tool" "$label" || fail "the reader could not press $label"
    ended
    if [ "$button" = yes ]; then expect yes; else expect none; fi
    ;;
  off)
    # The bus is there, assistive technology is not on: the box makes no
    # connection to it, and of asking keeps only libdbus, loaded for good:
    # the thread that asked has ended.
    start_bus off
    start askyn "$text"
    find_box askyn
    sleep 1 # time for a connection the box should not make
    threads=$(find "/proc/$tool_pid/task" -mindepth 1 -maxdepth 1 | wc -l)
    # ThreadSanitizer's runtime keeps a thread of its own beside the box's.
    own=1
    nm "$askyn" 2>/dev/null | grep -q ' __tsan_init$' && own=2
    [ "$threads" -eq "$own" ] || fail "$threads threads, wanted only the box's own"
    sockets=$(find "/proc/$tool_pid/fd" -lname 'socket:*' | wc -l)
    [ "$sockets" -eq 1 ] || fail "$sockets sockets open, wanted only the display's"
    client absent askyn || fail "the registry lists the box"
    xdotool key Return
    ended
    expect yes
    ;;
  no-session)
    # No session bus, or only one libdbus would have to start, or one that
    # would run a program as the connection: nothing of D-Bus is loaded, and
    # nothing runs. The dynamic loader's own record shows a library loaded
    # and let go.
    run="unixexec:path=/bin/sh,argv1=-c,argv2=touch%20$work/ran"
    for address in '' 'autolaunch:' "$run" "unix:path=$work/nowhere;$run"; do
      rm -f "$work"/loaded.*
      DBUS_SESSION_BUS_ADDRESS=$address LD_DEBUG=files LD_DEBUG_OUTPUT=$work/loaded start askyn "$text"
      find_box askyn
      cat "$work"/loaded.* | grep -q 'file=libX11' || fail "the loader's record is missing"
      cat "$work"/loaded.* | grep libdbus >&2 && fail "libdbus was loaded with '$address'"
      xdotool key Return
      ended
      expect yes
      [ -e "$work/ran" ] && fail "the session address '$address' ran a program"
    done
    ;;
  unmapped)
    # A client takes the box off the screen: a reader's click does nothing
    # there, and the box says it is not showing. Mapped again, it answers.
    start_bus on
    start askyn "$text"
    find_box askyn
    client shown askyn Yes "$win" no || fail "the unmapped box"
    sleep 0.3 # time for an answer the box should not give
    kill -0 "$tool_pid" 2>/dev/null || fail "the unmapped box ended"
    [ -s "$work/out" ] && fail "the unmapped box answered"
    client shown askyn Yes "$win" yes || fail "the box mapped again"
    ended
    expect yes
    ;;
  root-unixexec)
    # Any client of the display can set the root window's address: one that
    # would run a program is not taken, also behind a transport that fails
    # first, and the box joins the launcher's bus instead.
    start_bus on
    # The reader is told the launcher's bus itself: libatspi too would take
    # the root window's.
    launcher_bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
      org.a11y.Bus.GetAddress) || fail "no address from the launcher"
    launcher_bus=$(echo $launcher_bus)
    # The registry is started now, before the root window says otherwise:
    # it too reads the address from there when it starts.
    AT_SPI_BUS_ADDRESS=$launcher_bus client absent askyn || fail "the registry did not start"
    run="unixexec:path=/bin/sh,argv1=-c,argv2=touch%20$work/ran"
    for address in "$run" "unix:path=$work/nowhere;$run"; do
      xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "$address" || fail "xprop"
      start askyn "$text"
      find_box askyn
      AT_SPI_BUS_ADDRESS=$launcher_bus client find askyn
      found=$?
      [ -e "$work/ran" ] && fail "the root window's '$address' ran a program"
      [ "$found" -eq 0 ] || fail "the reader never found the box"
      xdotool key Return
      ended
      expect yes
    done
    ;;
  bus-killed)
    # The bus launcher goes while the box is up: the keyboard still answers.
    start_bus on
    start askyn "$text"
    find_box askyn
    client find askyn || fail "the reader never found the box"
    # The launcher's own bus daemon goes with it.
    bus_daemon=$(pgrep -P "$a11y_launcher_pid" dbus-daemon)
    [ -n "$bus_daemon" ] || fail "the launcher runs no bus"
    kill -9 "$a11y_launcher_pid" $bus_daemon
    wait "$a11y_launcher_pid" 2>/dev/null
    a11y_launcher_pid=
    for _ in $(seq 100); do # 5 s
      kill -0 "$bus_daemon" 2>/dev/null || break
      sleep 0.05
    done
    kill -0 "$bus_daemon" 2>/dev/null && fail "the accessibility bus is still there"
    # A bus that has gone is no reason to wake: the box must not spin on
    # its descriptor. A second of waiting costs well under half a second.
    before=$(awk '{print $14 + $15}' "/proc/$tool_pid/stat")
    sleep 1
    after=$(awk '{print $14 + $15}' "/proc/$tool_pid/stat")
    ticks=$(getconf CLK_TCK)
    [ $((after - before)) -lt $((ticks / 2)) ] || fail "the box used $((after - before)) ticks of $ticks in a second"
    xdotool key Tab Tab Return
    ended
    expect yes
    ;;
  bus-stalled)
    # A bus that does not answer at all: the box shows and answers as fast
    # as without one, and ends.
    start_bus on
    bus_daemon=$(pgrep -P "$a11y_launcher_pid" dbus-daemon)
    [ -n "$bus_daemon" ] || fail "the launcher runs no bus"
    kill -STOP "$bus_daemon"
    start askyn "$text"
    find_box askyn
    xdotool key Return
    ended
    kill -CONT "$bus_daemon"
    expect yes
    ;;
  embed-dropped)
    # The bus goes before the registry has answered Embed: the box lets the
    # call go with the connection (no leak) and answers from the keyboard.
    fake_bus drop
    start askyn "$text"
    find_box askyn
    fake_bus_ended
    sockets_of_box 1
    xdotool key Return
    ended
    expect yes
    ;;
  embed-pending)
    # The box ends while its Embed is still unanswered.
    fake_bus hold
    start askyn "$text"
    find_box askyn
    for _ in $(seq 200); do # 10 s
      [ -e "$work/embedding" ] && break
      sleep 0.05
    done
    xdotool key Return
    ended
    expect yes
    fake_bus_ended
    ;;
  embed-unanswered)
    # The same with at-spi2's own bus: the registry stopped before the box
    # asks it, then the bus killed under the box.
    start_bus on
    client absent askyn || fail "the registry did not start" # it starts when first asked
    bus_daemon=$(pgrep -P "$a11y_launcher_pid" dbus-daemon)
    [ -n "$bus_daemon" ] || fail "the launcher runs no bus"
    # The bus starts it apart from itself: it is this case's by the folder
    # the case gave it.
    for p in $(pgrep -x at-spi2-registr); do
      tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" && registry_pid=$p
    done
    [ -n "$registry_pid" ] || fail "the bus runs no registry"
    kill -STOP "$registry_pid"
    start askyn "$text"
    find_box askyn
    sockets_of_box 2 # the display's and the bus's
    kill -9 "$bus_daemon"
    sockets_of_box 1
    xdotool key Return
    ended
    expect yes
    ;;
  large)
    # A peer's message far larger than any reader's call ends that peer's
    # connection, not the box.
    fake_bus large
    start askyn "$text"
    find_box askyn
    fake_bus_ended
    sockets_of_box 1
    xdotool key Return
    ended
    expect yes
    ;;
  flood)
    # A peer that floods the box with calls and never reads a reply: what
    # the box holds for it stays small, the peer is dropped, and the box
    # answers from the keyboard. Peak memory, sampled as the flood goes
    # on so that a box that grows without bound fails early.
    # The box alone peaks near 8 MB, 22 MB with ASan, whose quarantine
    # keeps what is freed; one that holds all it is sent passes 100 MB in
    # the first second.
    bound_kb=$((48 * 1024))
    nm "$askyn" 2>/dev/null | grep -q ' __asan_init$' && bound_kb=$((192 * 1024))
    nm "$askyn" 2>/dev/null | grep -q ' __tsan_init$' && bound_kb=$((256 * 1024))
    fake_bus flood
    start askyn "$text"
    find_box askyn
    for _ in $(seq 400); do # 20 s
      peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$tool_pid/status")
      [ "$peak" -lt "$bound_kb" ] || fail "the box's peak memory is $peak kB under the flood"
      kill -0 "$fake_pid" 2>/dev/null || break
      sleep 0.05
    done
    fake_bus_ended
    sockets_of_box 1
    peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$tool_pid/status")
    [ "$peak" -lt "$bound_kb" ] || fail "the box's peak memory is $peak kB under the flood"
    echo "peak memory under the flood: $peak kB"
    xdotool key Return
    ended
    expect yes
    ;;
  *)
    fail "no such case"
    ;;
esac
exit 0
