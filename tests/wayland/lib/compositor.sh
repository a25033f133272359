# A private headless compositor for the Wayland cases; sourced, not run.
#
#   sway_start DIR
#     Starts sway headless (one output, HEADLESS-1) as nobody, in a runtime
#     folder of its own (mode 0700, owned by nobody) whose path goes in
#     DIR/runtime. Once sway answers on its IPC socket, exports
#     XDG_RUNTIME_DIR, WAYLAND_DISPLAY and SWAYSOCK for the case's clients
#     (root may connect to nobody's sockets) and returns 0 with sway's pid in
#     compositor_pid. Otherwise it says why on standard error and returns 1.
#   sway_add_scaled_output
#     A second output, HEADLESS-2, at scale 2, right of the first.
#   weston_start DIR [x11]
#     The same with weston headless (pixman, --debug for its screenshooter,
#     never idle) on a socket of a unique name. With x11, weston runs as a
#     window of the X display DISPLAY instead (at 0,0 of its screen, 1024x640),
#     where it has the X server's keyboard and pointer: headless, it has none.
#   compositor_stop
#     Kills the compositor and removes its runtime folder.
# Every wait is bounded; safe under set -e. Each case has its own compositor, socket and
# folder, so that cases run side by side.

compositor_pid=
compositor_runtime=

# compositor_folder: a fresh runtime folder that nobody owns and only nobody
# may enter (the compositors refuse others); its parent is world-readable
# /tmp, since the case's own folder is root's alone.
compositor_folder() {
  compositor_runtime=$(mktemp -d /tmp/wayland-case.XXXXXXXX) || return 1
  chown 65534:65534 "$compositor_runtime" && chmod 0700 "$compositor_runtime"
}

# as_nobody COMMAND...: in the background as nobody, with the environment
# a compositor needs and nothing of the case's (no DISPLAY, no WAYLAND_DISPLAY
# to nest in). setpriv execs: $! is the compositor.
as_nobody() {
  setpriv --reuid=65534 --regid=65534 --clear-groups \
    env -i HOME="$compositor_runtime" XDG_RUNTIME_DIR="$compositor_runtime" PATH=/usr/bin:/bin \
    LANG=C.UTF-8 "$@" &
  compositor_pid=$!
}

# wait_socket NAME SECONDS: the socket is there and the compositor still runs.
wait_socket() {
  local _
  for _ in $(seq $(($2 * 20))); do
    [ -S "$compositor_runtime/$1" ] && return 0
    kill -0 "$compositor_pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

compositor_failed() {
  echo "$1 did not start: $2" >&2
  [ -f "$3" ] && tail -n 15 "$3" >&2
  compositor_stop
  return 1
}

sway_start() {
  local dir=$1 log=$1/sway.log _ socket=
  compositor_folder || { echo "no runtime folder for sway" >&2; return 1; }
  echo "$compositor_runtime" >"$dir/runtime"
  # No Xwayland: the cases are about the native box, and it would take a
  # second to start.
  printf 'xwayland disable\noutput HEADLESS-1 resolution 1280x720 position 0 0\n' >"$compositor_runtime/config"
  chown 65534:65534 "$compositor_runtime/config"
  # SWAY_PROTOCOL_LOG=FILE: every request sway gets, in FILE (the tools
  # themselves keep their standard error shut).
  as_nobody WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    ${SWAY_PROTOCOL_LOG:+WAYLAND_DEBUG=server} sway -c "$compositor_runtime/config" >"$log" 2>"${SWAY_PROTOCOL_LOG:-$log}"
  # sway picks the first free wayland-N of its folder, and names its IPC
  # socket after its pid.
  for _ in $(seq 400); do # 20 s: sway on a loaded machine, two cores
    socket=$(cd "$compositor_runtime" && ls -d wayland-[0-9] 2>/dev/null | head -n 1) || true
    [ -n "$socket" ] && [ -S "$compositor_runtime/sway-ipc.65534.$compositor_pid.sock" ] && break
    kill -0 "$compositor_pid" 2>/dev/null || compositor_failed sway "it ended at once" "$log" || return 1
    socket=
    sleep 0.05
  done
  [ -n "$socket" ] || { compositor_failed sway "no sockets within 20 s" "$log"; return 1; }
  export XDG_RUNTIME_DIR=$compositor_runtime WAYLAND_DISPLAY=$socket
  export SWAYSOCK=$compositor_runtime/sway-ipc.65534.$compositor_pid.sock
  for _ in $(seq 100); do
    timeout 2 swaymsg -t get_outputs 2>/dev/null | grep -q '"HEADLESS-1"' && return 0
    sleep 0.05
  done
  compositor_failed sway "HEADLESS-1 never showed in its outputs" "$log"
}

sway_add_scaled_output() {
  swaymsg create_output >/dev/null || return 1
  swaymsg output HEADLESS-2 resolution 1280x720 position 1280 0 scale 2 >/dev/null || return 1
  local _
  for _ in $(seq 100); do
    swaymsg -t get_outputs 2>/dev/null | python3 -c '
import json, sys
sys.exit(0 if any(o["name"] == "HEADLESS-2" and o["scale"] == 2 and o["active"] for o in json.load(sys.stdin)) else 1)' &&
      return 0
    sleep 0.05
  done
  echo "HEADLESS-2 at scale 2 never showed in sway's outputs" >&2
  return 1
}

weston_start() {
  local dir=$1 log=$1/weston.log socket=wl-case-$$-$RANDOM _
  local environment=() backend=(--backend=headless-backend.so --width=1280 --height=720)
  if [ "${2:-}" = x11 ]; then
    environment=(DISPLAY="$DISPLAY")
    backend=(--backend=x11-backend.so --width=1024 --height=640)
  fi
  compositor_folder || { echo "no runtime folder for weston" >&2; return 1; }
  echo "$compositor_runtime" >"$dir/runtime"
  # --debug: weston-screenshooter is refused without it; --idle-time=0: an
  # idle screen would stop its frame callbacks after five minutes.
  as_nobody "${environment[@]}" weston "${backend[@]}" --use-pixman --debug --idle-time=0 \
    --socket="$socket" --log="$compositor_runtime/weston.log" >"$log" 2>&1
  wait_socket "$socket" 20 || { compositor_failed weston "no socket $socket within 20 s" "$compositor_runtime/weston.log"; return 1; }
  export XDG_RUNTIME_DIR=$compositor_runtime WAYLAND_DISPLAY=$socket
  # Its socket is bound before its shell is up: ready once it lists xdg_wm_base.
  for _ in $(seq 100); do
    timeout 2 wayland-info 2>/dev/null | grep -q "'xdg_wm_base'" && return 0
    sleep 0.05
  done
  compositor_failed weston "it never offered xdg_wm_base" "$compositor_runtime/weston.log"
}

compositor_stop() {
  if [ -n "$compositor_pid" ]; then
    # A stopped compositor (the stall cases) dies by SIGKILL as well.
    kill -9 "$compositor_pid" 2>/dev/null || true
    wait "$compositor_pid" 2>/dev/null || true
    compositor_pid=
  fi
  [ -n "$compositor_runtime" ] && rm -rf "$compositor_runtime"
  compositor_runtime=
  return 0
}
