# What the end-to-end cases of the X11 box share; sourced, not run. The case
# sets askyn, tellok and work, and defines fail.

program() {
  case $1 in
    askyn) echo "$askyn" ;;
    tellok) echo "$tellok" ;;
  esac
}

# Whether the tool started last still runs.
running() {
  kill -0 "$tool_pid" 2>/dev/null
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

# expect_output yes|none: "1\n" exactly, or nothing at all.
expect_output() {
  if [ "$1" = yes ]; then
    printf '1\n' | cmp -s - "$work/out" || fail "expected exactly \"1\\n\", got: $(od -c "$work/out" | head -n 3)"
  else
    [ -s "$work/out" ] && fail "expected nothing, got: $(od -c "$work/out" | head -n 3)"
  fi
  return 0
}

# start TOOL ARG...: the tool in the background, its output in $work/out and
# its standard error in $work/err.
start() {
  local tool=$1
  shift
  "$(program "$tool")" "$@" >"$work/out" 2>"$work/err" &
  tool_pid=$!
}

# find_box TOOL: finds the tool's box, in $win, and waits until it has the
# input focus.
find_box() {
  win=$(timeout 5 xdotool search --sync --onlyvisible --classname "$1" 2>/dev/null | head -n 1)
  [ -n "$win" ] || fail "no box of $1 appeared"
  for _ in $(seq 200); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$win" ] && return 0
    sleep 0.025
  done
  fail "the box never got the focus"
}
