#!/usr/bin/env bash
# One case of the terminal box: runs TOOL in a pane of a private tmux server,
# 60 by 20, with DISPLAY unset, then takes the steps in turn:
#   see:TEXT   wait until the screen shows TEXT
#   gone:TEXT  wait until it no longer does
#   up         the question is still open a moment later
#   hex:BYTES  send raw bytes, as "1b 4f 43"
#   kill:SIG   send SIG to the tool
#   hangup     close the terminal under the tool
#   fits       no line on the screen is wider than the pane, and the whole
#              text is there
#   dropped    wait until the late display (TTY_LATE_DISPLAY) has closed its
#              connection; the question is still open a moment later
#   quiet-threads  every thread of the tool but the main one, and there is
#              one, blocks SIGINT, SIGTERM and SIGTSTP
#   plain      once the buttons are up, the terminal has had nothing from the
#              tool but printable characters and line ends: no control byte,
#              no C1 control in UTF-8 either (so only before any key moves the
#              mark, which the box redraws with an escape sequence)
#   other      a key, as tmux send-keys names it
# and checks that the tool ended with status 0, wrote OUTPUT ("yes": the line
# "1"; "none": nothing), and left the terminal's modes and the cursor at the
# start of a line as it found them.
# TTY_TEXT and TTY_STDIN are printf formats for the text and for what comes on
# standard input (nothing: the terminal); TTY_LOCALE is LC_ALL (C.UTF-8), made
# in the case's own folder when the system lacks it. TTY_SECOND starts a second
# box with that text on the same terminal while the first is up; it must wait
# its turn, end with status 0 and write TTY_SECOND_OUTPUT (yes or none).
# TTY_LOCALE_IN names the variable that carries TTY_LOCALE: LC_ALL unless
# said, or LC_CTYPE or LANG; the others of the three are unset, but for LANG,
# which, unless it is the one, is C.UTF-8 for the one to win over.
# TTY_SETLOCALE_WATCH=LIBRARY preloads setlocale_watch into the tool, and the
# case fails if the tool set the process's locale.
# TTY_LATE_DISPLAY=SECONDS gives the tool a display that lets it connect and
# then answers nothing (so the terminal box shows once the connection is given
# up), and closes the connection SECONDS after that.
# TTY_STALLED_LIBRARIES=DIR puts DIR first on the tool's LD_LIBRARY_PATH (a
# library there that takes long to load), and the question must then be up
# within 9 s of the start: the display's limit (5 s) and a margin.
# No byte from the tool that reaches the terminal is a C1 control in an 8-bit
# locale.
# Usage: run-case.sh TOOL OUTPUT STEP...
set -euo pipefail
tool=$1 output=$2
shift 2
export LC_ALL=C.UTF-8
unset DISPLAY

work=$(mktemp -d "${TMPDIR:-/tmp}/tty-case.XXXXXX")
# The server's socket in the case's folder, which goes with it: in tmux's
# own folder under /tmp it would outlive the server.
export TMUX_TMPDIR=$work
sock="tty-case-$$-$RANDOM"
fake_pid=
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  [ -n "$fake_pid" ] && kill "$fake_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

tmuxc() { tmux -f /dev/null -u -L "$sock" "$@"; }
screen() { tmuxc capture-pane -p -J -t case 2>/dev/null || true; }
fail() {
  echo "FAIL: $*" >&2
  echo "--- screen:" >&2
  screen >&2
  exit 1
}
# wait_until SECONDS COMMAND...: polls COMMAND every 50 ms.
wait_until() {
  local tries=$(($1 * 20))
  shift
  while ! "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.05
  done
}
shows() { screen | grep -qF -- "$1"; }
hides() { ! shows "$1"; }
ended() { [ -s "$work/status" ]; }

printf "${TTY_TEXT:-Delete the file?}" >"$work/text"
stdin_from='<&0'
if [ -n "${TTY_STDIN:-}" ]; then
  printf "$TTY_STDIN" >"$work/stdin"
  stdin_from="<'$work/stdin'"
fi
locale=${TTY_LOCALE:-C.UTF-8}
locpath=
if [[ $locale == *.* ]] && [ "$(LC_ALL=$locale locale charmap 2>/dev/null)" != "${locale#*.}" ]; then
  # ru_RU.CP1251, say: made here from the system's sources.
  mkdir -p "$work/locale"
  localedef -i "${locale%%.*}" -f "${locale#*.}" "$work/locale/$locale" >/dev/null 2>&1 ||
    [ -d "$work/locale/$locale" ] || fail "cannot make locale $locale"
  locpath="export LOCPATH='$work/locale'"
fi
locale_in=${TTY_LOCALE_IN:-LC_ALL}
locale_vars="unset LC_ALL LC_CTYPE LANG; export LANG=C.UTF-8 $locale_in='$locale'"
watch=
if [ -n "${TTY_SETLOCALE_WATCH:-}" ]; then
  # Into the tool alone: it goes inside sh -c '...'.
  watch="export LD_PRELOAD=\"$TTY_SETLOCALE_WATCH\" SETLOCALE_LOG=\"$work/setlocale\";"
fi
if [ -n "${TTY_STALLED_LIBRARIES:-}" ]; then
  watch="$watch export LD_LIBRARY_PATH=\"$TTY_STALLED_LIBRARIES\";"
fi
display='unset DISPLAY'
if [ -n "${TTY_LATE_DISPLAY:-}" ]; then
  . "$(dirname "${BASH_SOURCE[0]}")/../lib/fake-display.sh"
  fake_display_start "$work/fake-out" questions "$TTY_LATE_DISPLAY" || fail "$fake_why"
  display="export DISPLAY=127.0.0.1:$fake_number"
fi
second=
if [ -n "${TTY_SECOND:-}" ]; then
  printf "$TTY_SECOND" >"$work/text2"
  second="sh -c 'sleep 0.5; \"\$0\" \"\$(cat text2)\" >out2; echo \$? >status2' '$tool' &"
fi
# bash, to wait out a ^C sent to the whole foreground group, and to stay
# through a hangup for the status; a trapped signal, unlike an ignored one,
# is back at its default action in the tool. It starts once the pane's output
# is being recorded.
cat >"$work/inner.sh" <<INNER
trap : INT QUIT HUP
$display
$locale_vars
$locpath
cd '$work'
for _ in \$(seq 100); do [ -e go ] && break; sleep 0.05; done
stty -g >before
$second
sh -c 'echo \$\$ >pid; text=\$(cat text); $watch exec "\$0" "\$text"' '$tool' >out $stdin_from
echo \$? >status
wait
stty -g >after
exec sleep 60
INNER
tmuxc new-session -d -x 60 -y 20 -s case "bash '$work/inner.sh'"
tmuxc pipe-pane -t case -o "cat >'$work/raw'"
touch "$work/go"
started=$(date +%s%N)
wait_until 10 shows '[' || fail "no prompt came up"
if [ -n "${TTY_STALLED_LIBRARIES:-}" ]; then
  took=$((($(date +%s%N) - started) / 1000000))
  [ "$took" -le 9000 ] || fail "the question took $took ms to come up"
fi

hung=0
for step in "$@"; do
  case $step in
    see:*) wait_until 5 shows "${step#see:}" || fail "never showed '${step#see:}'" ;;
    gone:*) wait_until 5 hides "${step#gone:}" || fail "still shows '${step#gone:}'" ;;
    up)
      sleep 0.3
      ended && fail "ended before the answer"
      ;;
    hex:*) tmuxc send-keys -t case -H ${step#hex:} ;;
    kill:*) kill -s "${step#kill:}" "$(cat "$work/pid")" ;;
    hangup)
      tmuxc kill-server
      hung=1
      ;;
    dropped)
      wait_until 15 grep -qs dropped "$work/fake-out" || fail "the late display never closed"
      grep -qx 'unanswered 16' "$work/fake-out" || fail "the late display stopped elsewhere: $(cat "$work/fake-out")"
      sleep 0.3
      ended && fail "ended when the late display closed"
      ;;
    quiet-threads)
      # The box waits for its signals on the main thread alone: one that a
      # helper thread took would never end that wait.
      pid=$(cat "$work/pid")
      others=0
      for status in /proc/"$pid"/task/*/status; do
        tid=${status#/proc/"$pid"/task/}
        tid=${tid%/status}
        [ "$tid" = "$pid" ] && continue
        others=$((others + 1))
        blocked=$((16#$(awk '$1 == "SigBlk:" {print $2}' "$status")))
        # SIGINT is signal 2, SIGTERM 15, SIGTSTP 20: bits 1, 14 and 19.
        for bit in 1 14 19; do
          [ $((blocked >> bit & 1)) = 1 ] || fail "thread $tid takes signal $((bit + 1))"
        done
      done
      [ "$others" -gt 0 ] || fail "no thread but the main one"
      ;;
    plain)
      wait_until 5 grep -qsF -e '[Yes]' -e '[OK]' "$work/raw" || fail "the buttons never reached the terminal"
      controls=$(LC_ALL=C tr -d '\r\n\040-\176\200-\377' <"$work/raw" | od -An -tx1)
      [ -z "$controls" ] || fail "control bytes reached the terminal:$controls"
      if [ "$(LC_ALL=$locale LOCPATH=$work/locale locale charmap 2>/dev/null)" = UTF-8 ] &&
         LC_ALL=C grep -q $'\xc2[\x80-\x9f]' "$work/raw"; then
        fail "C1 controls reached the terminal: $(LC_ALL=C grep -ao $'\xc2[\x80-\x9f]' "$work/raw" | od -An -tx1 | head -n 2)"
      fi
      ;;
    fits)
      width=$(tmuxc display -p -t case '#{pane_width}')
      while IFS= read -r line; do
        [ "${#line}" -le "$width" ] || fail "a line ${#line} wide: '$line'"
      done < <(screen)
      text=$(tr -d ' \n' <"$work/text")
      screen | tr -d ' \n' | grep -qF -- "$text" || fail "the text is not all there"
      ;;
    *) tmuxc send-keys -t case "$step" ;;
  esac
done

wait_until 10 ended || fail "did not end"
status=$(cat "$work/status")
[ "$status" = 0 ] || fail "exit status $status"
case $output in
  yes) printf '1\n' >"$work/expected" ;;
  none) : >"$work/expected" ;;
esac
cmp -s "$work/out" "$work/expected" || fail "wrote '$(od -An -c "$work/out")', not $output"
if [ -n "${TTY_SECOND:-}" ]; then
  wait_until 10 test -s "$work/status2" || fail "the second box did not end"
  [ "$(cat "$work/status2")" = 0 ] || fail "the second box: exit status $(cat "$work/status2")"
  case ${TTY_SECOND_OUTPUT:-none} in
    yes) printf '1\n' >"$work/expected2" ;;
    none) : >"$work/expected2" ;;
  esac
  cmp -s "$work/out2" "$work/expected2" || fail "the second box wrote '$(od -An -c "$work/out2")'"
fi
if [ "$(LC_ALL=$locale LOCPATH=$work/locale locale charmap 2>/dev/null)" != UTF-8 ] &&
   LC_ALL=C grep -q $'[\x80-\x9f]' "$work/raw"; then
  fail "C1 control bytes reached the terminal: $(LC_ALL=C grep -ao $'[\x80-\x9f]' "$work/raw" | od -An -tx1 | head -n 2)"
fi
if [ -n "${TTY_SETLOCALE_WATCH:-}" ] && [ -s "$work/setlocale" ]; then
  fail "the tool set the process's locale: $(cat "$work/setlocale")"
fi
if [ "$hung" = 0 ]; then
  wait_until 5 test -s "$work/after" || fail "no modes after"
  cmp -s "$work/before" "$work/after" || fail "modes $(cat "$work/after"), were $(cat "$work/before")"
  [ "$(tmuxc display -p -t case '#{cursor_x}')" = 0 ] || fail "the cursor is not at the start of a line"
fi
echo "ok"
