#!/usr/bin/env bash
# The libraries underneath speak on standard error when things go wrong; the
# tools never do. Each case runs askyn against a private Xvfb with something
# broken, with no terminal to fall back on (setsid), and checks for status 0,
# an empty standard error and a standard output that is still the caller's.
#   quiet-stderr.sh ASKYN
set -u
askyn=$1
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL [$case]: $*" >&2
  [ -s "$work/err" ] && { echo "--- standard error:" >&2; od -c "$work/err" | head -n 5 >&2; }
  exit 1
}

# start_xvfb NAME ARG...: a server on a free display, its number in $display.
start_xvfb() {
  local name=$1
  shift
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp "$@" 3>"$work/$name.display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 200); do
    grep -q '^[0-9][0-9]*$' "$work/$name.display" 2>/dev/null && break
    sleep 0.025
  done
  display=:$(head -n 1 "$work/$name.display")
  [ "$display" != : ] || fail "Xvfb did not start"
}

# expect_quiet STATUS OUTPUT: status 0, OUTPUT (a printf format) exactly on
# standard output, nothing on standard error.
expect_quiet() {
  local status=$1 expected=$2
  [ "$status" -eq 0 ] || fail "exit status $status"
  [ -s "$work/err" ] && fail "something on standard error"
  printf "$expected" | cmp -s - "$work/out" || fail "wrote '$(od -An -c "$work/out")'"
}

case=fontconfig-without-configuration
start_xvfb plain
FONTCONFIG_FILE=$work/none.conf DISPLAY=$display setsid -w "$askyn" Fonts or not >"$work/out" 2>"$work/err" &
pid=$!
pids+=($pid)
win=$(DISPLAY=$display timeout 10 xdotool search --sync --onlyvisible --classname askyn 2>/dev/null | head -n 1)
[ -n "$win" ] || fail "no box appeared"
for _ in $(seq 200); do
  [ "$(DISPLAY=$display xdotool getwindowfocus 2>/dev/null)" = "$win" ] && break
  sleep 0.025
done
DISPLAY=$display xdotool key y
for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.025; done
kill -0 "$pid" 2>/dev/null && fail "the box did not end"
wait "$pid"
expect_quiet $? '1\n'

case=authorisation-refused
xauth -q -f "$work/cookies" add :0 . "$(mcookie)" 2>/dev/null; [ -s "$work/cookies" ] || fail "no cookie"
start_xvfb locked -auth "$work/cookies"
XAUTHORITY=$work/no-cookies DISPLAY=$display timeout 10 setsid -w "$askyn" Let me in >"$work/out" 2>"$work/err"
expect_quiet $? ''

case=standard-error-closed
: >"$work/err"
DISPLAY=:65530 timeout 10 setsid -w "$askyn" Nowhere to speak >"$work/out" 2>&-
expect_quiet $? ''
echo ok
