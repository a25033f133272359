# The fake display of fake-display.py, started for a case; sourced, not run.
#
#   fake_display_start OUT MODE [ARG...]
#     Starts it in MODE (its output in OUT) and waits, 20 s at most, until it
#     listens, however long a loaded machine takes to start it: its number
#     comes down a pipe then. Sets fake_pid and fake_number; otherwise sets
#     fake_why and returns 1.

fake_display_start() {
  local out=$1 fd ready=0
  shift
  exec {fd}< <(python3 "$(dirname "${BASH_SOURCE[0]}")/fake-display.py" "$@" 3>&1 >"$out")
  fake_pid=$!
  fake_number=
  read -r -t 20 -u "$fd" fake_number || ready=$?
  exec {fd}<&-
  if [ "$ready" -gt 128 ]; then
    fake_why="the fake display did not listen within 20 s"
    return 1
  fi
  if [ "$ready" != 0 ]; then
    fake_why="the fake display ended before it listened"
    return 1
  fi
}
