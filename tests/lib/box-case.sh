# What the end-to-end cases of the X11 box share; sourced, not run. The case
# sets askyn, tellok and work, and defines fail.

. "$(dirname "${BASH_SOURCE[0]}")/tool-end.sh"
. "$(dirname "${BASH_SOURCE[0]}")/x-search.sh"

program() {
  case $1 in
    askyn) echo "$askyn" ;;
    tellok) echo "$tellok" ;;
  esac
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
  win=$(search_class "$1" 5) || fail "no box of $1 appeared"
  for _ in $(seq 200); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$win" ] && return 0
    sleep 0.025
  done
  fail "the box never got the focus"
}
