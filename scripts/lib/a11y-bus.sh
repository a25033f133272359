# The accessibility bus of at-spi2-core for the tests and the benchmark;
# sourced, not run, inside a session bus of its own (dbus-run-session).
#
#   a11y_bus_start on|off
#     Starts the bus launcher and waits until it owns org.a11y.Bus, then says
#     in org.a11y.Status that assistive technology is on or off. Returns 0
#     with the launcher's pid in a11y_launcher_pid; otherwise says why on
#     standard error and returns 1. Every wait is bounded.
#   a11y_bus_stop
#     Stops the launcher a11y_bus_start started, and its bus.

a11y_launcher_pid=

a11y_bus_start() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  a11y_launcher_pid=$!
  local _ owned=
  # Asked of the session bus, not of org.a11y.Bus, which would start a
  # launcher of its own.
  for _ in $(seq 200); do # 10 s
    owned=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null)
    [[ $owned == *true* ]] && break
    owned=
    sleep 0.05
  done
  if [ -z "$owned" ]; then
    echo "the accessibility bus did not start" >&2
    return 1
  fi
  local value=false property
  [ "$1" = on ] && value=true
  for property in IsEnabled ScreenReaderEnabled; do
    if ! dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
      string:org.a11y.Status string:$property variant:boolean:$value >/dev/null; then
      echo "could not set $property" >&2
      return 1
    fi
  done
}

a11y_bus_stop() {
  [ -n "$a11y_launcher_pid" ] || return 0
  local daemon
  daemon=$(pgrep -P "$a11y_launcher_pid" dbus-daemon)
  kill "$a11y_launcher_pid" $daemon 2>/dev/null || true
  # A bus stopped on purpose must go on to take the signal.
  [ -z "$daemon" ] || kill -CONT $daemon 2>/dev/null || true
  wait "$a11y_launcher_pid" 2>/dev/null || true
  a11y_launcher_pid=
  return 0
}
