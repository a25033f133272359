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
fake_pid=
fake_bus_pid=
other_pid=
orca_pid=

cleanup() {
  if [ -n "$orca_pid" ]; then
    kill "$orca_pid" 2>/dev/null
    for _ in $(seq 40); do # 2 s, then without asking
      kill -0 "$orca_pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -9 "$orca_pid" 2>/dev/null
  fi
  [ -n "$tool_pid" ] && kill -9 "$tool_pid" 2>/dev/null
  [ -n "$client_pid" ] && kill -9 "$client_pid" 2>/dev/null
  [ -n "$fake_pid" ] && kill -9 "$fake_pid" 2>/dev/null
  [ -n "$registry_pid" ] && kill -9 "$registry_pid" 2>/dev/null
  [ -n "$fake_bus_pid" ] && kill -9 "$fake_bus_pid" 2>/dev/null
  [ -n "$other_pid" ] && kill -9 "$other_pid" 2>/dev/null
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

# heard PATTERN [TENTHS]: waits (3 s, or TENTHS of a second) until the fake
# registry has heard a line that matches PATTERN.
heard() {
  local _
  for _ in $(seq 0 $((${2:-30} * 4))); do
    grep -qE "$1" "$work/heard" 2>/dev/null && return 0
    sleep 0.025
  done
  return 1
}

# start_fake KEYS STATUS: a plain bus as the accessibility bus, with
# fake_registry.py as its registry and as the session's bus launcher, in
# place of at-spi2-core's (KEYS and STATUS: see there).
start_fake() {
  dbus-daemon --session --nofork --address="unix:path=$work/a11y-bus" >/dev/null 2>&1 &
  fake_bus_pid=$!
  for _ in $(seq 200); do # 5 s
    [ -S "$work/a11y-bus" ] && break
    sleep 0.025
  done
  [ -S "$work/a11y-bus" ] || fail "the plain bus did not start"
  /usr/bin/python3 "$here/fake_registry.py" "unix:path=$work/a11y-bus" "$work/heard" "$1" "$2" 2>"$work/fake.err" &
  fake_pid=$!
  heard '^ready$' 100 || fail "the fake registry did not start: $(cat "$work/fake.err")"
}

# keycode KEYSYM: the keycode of the keysym's key on this server.
keycode() {
  xmodmap -pke | awk -v sym="$1" '$4 == sym { print $2; exit }'
}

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
    # connection to it, and of asking keeps libdbus, loaded for good, and
    # the session bus: the thread that asked has ended.
    start_bus off
    start askyn "$text"
    find_box askyn
    sleep 1 # time for a connection the box should not make
    threads=$(find "/proc/$tool_pid/task" -mindepth 1 -maxdepth 1 | wc -l)
    # ThreadSanitizer's runtime keeps a thread of its own beside the box's.
    own=1
    nm "$askyn" 2>/dev/null | grep -q ' __tsan_init$' && own=2
    [ "$threads" -eq "$own" ] || fail "$threads threads, wanted only the box's own"
    # The display's, and the session bus's, heard from for assistive
    # technology to turn on; none to the accessibility bus.
    sockets=$(find "/proc/$tool_pid/fd" -lname 'socket:*' | wc -l)
    [ "$sockets" -eq 2 ] || fail "$sockets sockets open, wanted the display's and the session bus's"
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
  keys.taken)
    # A reader takes KP_Enter (Orca's own key) and passes the others: the
    # box leaves the key it took alone and acts on the others. It hears of
    # each press and release, with its keysym and keycode.
    start_fake take-kp-enter on
    start askyn "$text"
    find_box askyn
    heard '^embed ' || fail "the box did not join the bus"
    kp=$(keycode KP_Enter) ret=$(keycode Return)
    [ -n "$kp" ] && [ -n "$ret" ] || fail "no keycodes for KP_Enter and Return"
    xdotool key KP_Enter
    # Its release is told after the press was done with.
    heard "^key release 65421 $kp " || fail "the release of KP_Enter was not told: $(cat "$work/heard")"
    kill -0 "$tool_pid" 2>/dev/null || fail "KP_Enter, taken by the reader, ended the box: '$(cat "$work/out")'"
    # A letter that is no button's is told as the text it types.
    xdotool key a
    heard "^key press 97 $(keycode a) 0 a text$" || fail "the press of a: $(cat "$work/heard")"
    xdotool key Return
    ended
    expect yes
    grep -q "^key press 65421 $kp 0 KP_Enter no-text$" "$work/heard" || fail "the press of KP_Enter: $(cat "$work/heard")"
    grep -q "^key press 65293 $ret 0 Return no-text$" "$work/heard" || fail "the press of Return: $(cat "$work/heard")"
    ;;
  keys.mute)
    # A registry that never answers costs each press 100 ms and no more.
    start_fake mute on
    start askyn "$text"
    find_box askyn
    heard '^embed ' || fail "the box did not join the bus"
    started=$(date +%s%N)
    xdotool key Tab Tab Return
    ended
    took=$((($(date +%s%N) - started) / 1000000))
    expect yes
    [ "$(grep -c '^key press 65289 [0-9]* 0 Tab no-text$' "$work/heard")" -eq 2 ] ||
      fail "the Tabs were not told: $(cat "$work/heard")"
    heard '^key press 65293 ' || fail "Return was not told: $(cat "$work/heard")"
    # Three presses at 100 ms each, and as much again for a busy machine.
    [ "$took" -lt 700 ] || fail "three keys took $took ms"
    echo "three keys on a mute registry: $took ms"
    ;;
  focus.away)
    # Another window takes the keyboard and gives it back: the reader hears
    # the box deactivated and activated again as GTK tells it, and the
    # window's active state and the button's focused one follow.
    start_fake take-kp-enter on
    start askyn "$text"
    find_box askyn
    heard '^embed ' || fail "the box did not join the bus"
    box_name=$(awk '$1 == "embed" { print $2; exit }' "$work/heard")
    window=/org/a11y/atspi/accessible/1 yes=/org/a11y/atspi/accessible/3
    # has STATE PATH: whether the object at PATH has AT-SPI's state number STATE.
    has() {
      local words low
      words=$(gdbus call --address "unix:path=$work/a11y-bus" -d "$box_name" -o "$2" \
        -m org.a11y.atspi.Accessible.GetState) || fail "GetState of $2"
      low=$(echo "$words" | sed -n 's/^(\[uint32 \([0-9]*\),.*/\1/p')
      [ -n "$low" ] || fail "GetState of $2 gave $words"
      [ $(((low >> $1) & 1)) -eq 1 ]
    }
    heard "^event org.a11y.atspi.Event.Window Activate - 0 $window$" || fail "the box was never activated"
    has 1 "$window" || fail "the box is not active with the keyboard"
    xmessage -name other other &
    other_pid=$!
    other=$(search_class other 5)
    [ -n "$other" ] || fail "no other window"
    : >"$work/heard"
    xdotool windowfocus "$other"
    heard "active 0 $window$" || fail "no deactivation: $(cat "$work/heard")"
    want="event org.a11y.atspi.Event.Window Deactivate - 0 $window
event org.a11y.atspi.Event.Object StateChanged focused 0 $yes
event org.a11y.atspi.Event.Object StateChanged active 0 $window"
    [ "$(cat "$work/heard")" = "$want" ] || fail "on losing the keyboard: $(cat "$work/heard")"
    has 1 "$window" && fail "the box is still active"
    has 12 "$yes" && fail "Yes is still focused"
    : >"$work/heard"
    xdotool windowfocus "$win"
    heard "active 1 $window$" || fail "no activation: $(cat "$work/heard")"
    want="event org.a11y.atspi.Event.Window Activate - 0 $window
event org.a11y.atspi.Event.Object StateChanged focused 1 $yes
event org.a11y.atspi.Event.Focus Focus - 0 $yes
event org.a11y.atspi.Event.Object StateChanged active 1 $window"
    [ "$(cat "$work/heard")" = "$want" ] || fail "on getting the keyboard back: $(cat "$work/heard")"
    has 1 "$window" || fail "the box is not active again"
    has 12 "$yes" || fail "Yes is not focused again"
    kill "$other_pid"
    wait "$other_pid" 2>/dev/null
    other_pid=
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
  late)
    # A screen reader that starts after the box: assistive technology turns
    # on while the box is up, and the box joins then, as it would have at
    # its start.
    start_fake take-kp-enter off
    start askyn "$text"
    find_box askyn
    heard '^status ' || fail "the box never asked whether assistive technology is on"
    sleep 0.3 # time for a join the box should not make
    heard '^embed ' 0 && fail "the box joined with assistive technology off"
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
      string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true >/dev/null || fail "could not turn it on"
    heard '^embed ' || fail "the box did not join once assistive technology was on"
    box_name=$(awk '$1 == "embed" { print $2; exit }' "$work/heard")
    heard '^event org.a11y.atspi.Event.Window Activate ' || fail "no activation told: $(cat "$work/heard")"
    name=$(gdbus call --address "unix:path=$work/a11y-bus" -d "$box_name" -o /org/a11y/atspi/accessible/1 \
      -m org.freedesktop.DBus.Properties.Get org.a11y.atspi.Accessible Name) || fail "the window's name"
    [ "$name" = "(<'Сообщение'>,)" ] || fail "the window is named $name"
    label=$(gdbus call --address "unix:path=$work/a11y-bus" -d "$box_name" -o /org/a11y/atspi/accessible/2 \
      -m org.a11y.atspi.Text.GetText 0 -- -1) || fail "the label's text"
    [ "$label" = "('$text',)" ] || fail "the label reads $label"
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
  orca | orca.late)
    # Orca itself beside the box, with at-spi2-core's registry: it says the
    # question once, hears the keys, and takes KP_Enter (its where-am-I,
    # which says the focused button and its key binding) without the box
    # answering Yes. orca.late: Orca starts after the box, in a session
    # where assistive technology was off, and turns it on.
    if [ "$name" = orca ]; then start_bus on; else start_bus off; fi
    export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data \
      XDG_CACHE_HOME=$work/home/cache
    mkdir -p "$HOME"
    said=$work/orca.log
    start_box_for_orca() {
      start askyn 'Delete the old backups?'
      find_box askyn
    }
    if [ "$name" = orca.late ]; then
      start_box_for_orca
      # The box has asked, heard it is off, and only listens: its thread
      # that asked has ended (ThreadSanitizer keeps one of its own).
      own=1
      nm "$askyn" 2>/dev/null | grep -q ' __tsan_init$' && own=2
      for _ in $(seq 200); do # 5 s
        [ "$(find "/proc/$tool_pid/task" -mindepth 1 -maxdepth 1 | wc -l)" -eq "$own" ] && break
        sleep 0.025
      done
      [ "$(find "/proc/$tool_pid/task" -mindepth 1 -maxdepth 1 | wc -l)" -eq "$own" ] || fail "the box is still asking"
    fi
    # Orca runs once per user: it refuses to start beside another, and with
    # --replace it would kill the user's own, so no --replace, and the two
    # Orca cases take turns (RESOURCE_LOCK).
    /usr/bin/python3 "$here/run_orca.py" "$said" -d speech >"$work/orca.out" 2>&1 &
    orca_pid=$!
    # says PATTERN SECONDS: waits until Orca's debug file has a matching line.
    says() {
      local _
      for _ in $(seq 0 $(($2 * 20))); do
        grep -qE "$1" "$said" 2>/dev/null && return 0
        sleep 0.05
      done
      return 1
    }
    says "ORCA: Starting registry" 20 || fail "Orca did not start: $(tail -n 12 "$work/orca.out")"
    [ "$name" = orca.late ] || start_box_for_orca
    says "SPEECH OUTPUT: 'Yes push button.'" 10 || fail "Orca did not announce the box: $(grep "SPEECH OUTPUT" "$said" | tr "\n" "|")"
    spoken=$(grep -c "SPEECH OUTPUT: .*Delete the old backups" "$said")
    [ "$spoken" -eq 1 ] || fail "Orca said the question $spoken times: $(grep "SPEECH OUTPUT" "$said" | tr "\n" "|")"
    xdotool key KP_Enter
    # Orca answers in some 50 ms; a box that left its calls unanswered kept
    # it waiting 3 s.
    says "SPEECH OUTPUT: 'Alt\+Y'" 2 || fail "Orca's where-am-I said no key binding: $(grep "SPEECH OUTPUT" "$said" | tr "\n" "|")"
    grep -q "PROCESS ATSPI_KEY_PRESSED_EVENT: 'KP_Enter' ($(keycode KP_Enter))" "$said" || fail "Orca did not hear KP_Enter"
    sleep 0.2 # time for an answer the box should not give
    kill -0 "$tool_pid" 2>/dev/null || fail "KP_Enter, Orca's, ended the box: '$(cat "$work/out")'"
    xdotool key Tab
    says "SPEECH OUTPUT: 'No push button.'" 2 || fail "Orca did not follow Tab: $(grep "SPEECH OUTPUT" "$said" | tr "\n" "|")"
    xdotool key Return
    ended
    expect none
    ;;
  *)
    fail "no such case"
    ;;
esac
exit 0
