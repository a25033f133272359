#!/usr/bin/env bash
# The libraries underneath speak on standard error when things go wrong; the
# tools never do. Each case runs askyn against a private Xvfb with something
# broken, with no terminal to fall back on (setsid), and checks for status 0,
# an empty standard error and a standard output that is still the caller's.
#   quiet-stderr.sh ASKYN
set -u
askyn=$1
. "$(dirname "$0")/../../scripts/lib/xvfb.sh"
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  xvfb_stop
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL [$case]: $*" >&2
  [ -s "$work/err" ] && { echo "--- standard error:" >&2; od -c "$work/err" | head -n 5 >&2; }
  exit 1
}

# start_xvfb ARG...: a server of its own (the one before it stopped), its
# display in $display.
start_xvfb() {
  xvfb_stop
  xvfb_start "$work" 1024x768x24 "$@" || fail "Xvfb did not start"
  display=$DISPLAY
  unset DISPLAY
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
start_xvfb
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
# The cookie for every display the server may pick, so that the start-up
# check can get in where askyn, with none, cannot.
cookie=$(mcookie)
for n in $(seq 0 199); do echo "add :$n . $cookie"; done | xauth -q -f "$work/cookies" source - 2>/dev/null
[ -s "$work/cookies" ] || fail "no cookie"
XAUTHORITY=$work/cookies start_xvfb -auth "$work/cookies"
XAUTHORITY=$work/no-cookies DISPLAY=$display timeout 10 setsid -w "$askyn" Let me in >"$work/out" 2>"$work/err"
expect_quiet $? ''

case=standard-error-closed
: >"$work/err"
DISPLAY=:65530 timeout 10 setsid -w "$askyn" Nowhere to speak >"$work/out" 2>&-
expect_quiet $? ''
echo ok
