# How every end-to-end case sees the tool end: in time, with status 0, and
# its answer. Sourced, not run; the case sets tool_pid and work, and defines
# fail.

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

# expect_answer yes|none: "1\n" exactly, or nothing at all.
expect_answer() {
  if [ "$1" = yes ]; then
    printf '1\n' | cmp -s - "$work/out" || fail "expected exactly \"1\\n\", got: $(od -c "$work/out" | head -n 3)"
  else
    [ -s "$work/out" ] && fail "expected nothing, got: $(od -c "$work/out" | head -n 3)"
  fi
  return 0
}

# expect_output yes|none: the answer, as expect_answer.
expect_output() {
  expect_answer "$1"
}

# ended_with_server_stopped PID SIGNAL: with the display's server PID stopped
# (it answers nothing), SIGNAL still ends the tool within 1 s, with status 0
# and no answer; the server goes on afterwards.
ended_with_server_stopped() {
  kill -STOP "$1" || fail "could not stop the display's server"
  sleep 0.2
  running || fail "the tool ended before the signal"
  kill -s "$2" "$tool_pid" || fail "kill -s $2"
  wait_exit 1
  kill -CONT "$1"
  expect_output none
}
