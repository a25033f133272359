# A private Xvfb for the tests, the demo and the benchmark; sourced, not run.
#
#   xvfb_start DIR SIZE [ARG...]
#     Starts Xvfb on a free display with one screen of SIZE (as 1024x768x24)
#     and the extra arguments, its log in DIR/xvfb.log. Once the server
#     answers, exports DISPLAY and returns 0 with the server's pid in
#     xvfb_pid. Otherwise it says why on standard error, stops what it
#     started and returns 1. Every wait is bounded.
#   xvfb_stop
#     Stops the server xvfb_start started, if it is still there.

xvfb_pid=

xvfb_start() {
  local dir=$1 size=$2
  shift 2
  local number_file=$dir/xvfb.display log=$dir/xvfb.log number= attempt _
  # Servers that start side by side can reach for the same free display at
  # once; the one that loses ends at once, and a second try finds another.
  for attempt in 1 2 3; do
    : >"$number_file"
    # -displayfd: Xvfb picks a free display itself and writes its number to
    # descriptor 3 once it listens there.
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp "$@" 3>"$number_file" >"$log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do # 10 s
      if grep -q '^[0-9][0-9]*$' "$number_file" 2>/dev/null; then
        number=$(head -n 1 "$number_file")
        break
      fi
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.05
    done
    [ -n "$number" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null && break
    wait "$xvfb_pid" 2>/dev/null
  done
  if [ -z "$number" ]; then
    if kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "Xvfb did not start: no display number within 10 s" >&2
    else
      echo "Xvfb did not start: it ended at once" >&2
    fi
    tail -n 5 "$log" >&2 || true
    xvfb_stop
    return 1
  fi
  # A number written is a socket bound, not yet a server that serves.
  if ! timeout 5 xdpyinfo -display ":$number" >/dev/null 2>&1; then
    echo "Xvfb did not start: display :$number does not answer" >&2
    tail -n 5 "$log" >&2 || true
    xvfb_stop
    return 1
  fi
  export DISPLAY=:$number
}

xvfb_stop() {
  [ -n "$xvfb_pid" ] || return 0
  # Safe under set -e: a server that has gone already is no failure.
  kill "$xvfb_pid" 2>/dev/null || true
  # A server a case stopped takes the signal once it goes on, and removes its
  # socket itself; one killed outright would leave it in /tmp/.X11-unix.
  kill -CONT "$xvfb_pid" 2>/dev/null || true
  local _
  for _ in $(seq 100); do # 5 s, then without asking
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -9 "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
  return 0
}
