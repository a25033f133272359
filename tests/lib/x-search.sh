# Finding a window of the X display by its class name; sourced, not run.

# search_class CLASS SECONDS: the first visible window of that class name, as
# soon as there is one, or nothing after SECONDS. xdotool's search ends at
# once with BadWindow when a window goes while it walks the tree (the last
# box, a window manager's frame): it is asked again, within the same time.
search_class() {
  local until=$((SECONDS + $2)) found
  while :; do
    found=$(timeout $((until - SECONDS > 0 ? until - SECONDS : 1)) \
      xdotool search --sync --onlyvisible --classname "$1" 2>/dev/null | head -n 1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.05
  done
}
