#!/usr/bin/env bash
# One end-to-end case of the X11 box, under an Xvfb of its own:
#   run-case.sh ASKYN TELLOK PROBE CASE [ARG...]
# Every wait is bounded; the trap takes down what the case started.
set -u

askyn=$1 tellok=$2 probe=$3 name=$4
shift 4
work=$(mktemp -d)
xvfb_pid=
tool_pid=

cleanup() {
  [ -n "$tool_pid" ] && kill -9 "$tool_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill -9 "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL [$name]: $*" >&2
  [ -s "$work/err" ] && { echo "--- stderr of the tool:" >&2; cat "$work/err" >&2; }
  exit 1
}

start_xvfb() {
  . "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
  xvfb_start "$work" 1024x768x24 || fail "Xvfb did not start"
}

program() {
  case $1 in
    askyn) echo "$askyn" ;;
    tellok) echo "$tellok" ;;
  esac
}

# start TOOL ARG...: the tool in the background, its output in $work/out.
start() {
  local tool=$1
  shift
  "$(program "$tool")" "$@" >"$work/out" 2>"$work/err" &
  tool_pid=$!
}

# Finds the tool's box and waits until it has the input focus.
find_box() {
  win=$(timeout 5 xdotool search --sync --onlyvisible --classname "$1" 2>/dev/null | head -n 1)
  [ -n "$win" ] || fail "no box of $1 appeared"
  for _ in $(seq 200); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$win" ] && return 0
    sleep 0.025
  done
  fail "the box never got the focus"
}

running() {
  kill -0 "$tool_pid" 2>/dev/null
}

# Asserts that the box is still up a moment later: the last input gave no answer.
still_up() {
  sleep 0.3
  running || fail "the box closed after $1"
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

# The middle of a button, where the box's own geometry puts it in a window of
# the box's real size; "outside" is a point on no button.
button_point() {
  case $1 in
    outside) echo 5 5 ;;
    *) "$probe" button "$win" "$1" || fail "x11_probe button $1" ;;
  esac
}

# Dark pixels in the box's text area (above the buttons).
dark_pixels() {
  import -window "$win" "$work/shot.png" || fail "no screenshot"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  convert "$work/shot.png" -crop "${WIDTH}x$((HEIGHT - 50))+0+0" -colorspace gray -threshold 50% \
    -format '%[fx:int((1-mean)*w*h+0.5)]' info:
}

# text_line NAME: the box's first line of text as $work/NAME.png: the top
# left of the window above the buttons, the same part of every small box.
text_line() {
  import -window "$win" "$work/$1-window.png" || fail "no screenshot"
  convert "$work/$1-window.png" -crop 240x40+0+0 +repage "$work/$1.png" || fail "no crop"
  [ "$(convert "$work/$1.png" -colorspace gray -threshold 50% -format '%[fx:int((1-mean)*w*h+0.5)]' info:)" \
    -gt 30 ] || fail "nothing drawn for $1"
}

# text_row NAME: the box's first line of text, the whole width of the window,
# as $work/NAME.png: where a right-to-left line ends as well as where a
# left-to-right one starts.
text_row() {
  import -window "$win" "$work/$1-window.png" || fail "no screenshot"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  convert "$work/$1-window.png" -crop "${WIDTH}x40+0+0" +repage "$work/$1.png" || fail "no crop"
  [ "$(convert "$work/$1.png" -colorspace gray -threshold 50% -format '%[fx:int((1-mean)*w*h+0.5)]' info:)" \
    -gt 10 ] || fail "nothing drawn for $1"
}

# ink NAME: the first and the last column of NAME.png that has ink.
ink() {
  local box
  box=$(convert "$work/$1.png" -colorspace gray -threshold 50% -format '%@' info:) || fail "no ink box"
  local size=${box%%+*} offset=${box#*+}
  echo "${offset%%+*} $((${offset%%+*} + ${size%%x*} - 1))"
}

# chroma NAME: how far from grey the most colourful pixel of NAME.png is, in
# per cent (the largest less the smallest of its red, green and blue).
chroma() {
  convert "$work/$1.png" -fx 'max(r,max(g,b))-min(r,min(g,b))' -format '%[fx:int(100*maxima)]' info:
}

# box_row NAME TEXT: the first line of askyn's box for TEXT as NAME.png.
box_row() {
  start askyn "$2"
  find_box askyn
  text_row "$1"
  xdotool key n
  wait_exit 3
  expect_output none
}

# box_width TEXT: how wide askyn's box for TEXT is.
box_width() {
  start askyn "$1"
  find_box askyn
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool key n
  wait_exit 3
  expect_output none
  echo "$WIDTH"
}

# same NAME NAME: the two pictures are equal pixel for pixel.
same() {
  local differing
  differing=$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)
  [ "${differing%% *}" = 0 ]
}

case $name in
  keys)
    # keys TOOL yes|none KEY...: the keys in turn; "up" asserts that the box
    # is still there after the key before it.
    tool=$1 expected=$2
    shift 2
    start_xvfb
    start "$tool" Proceed with the change?
    find_box "$tool"
    previous=
    for key in "$@"; do
      if [ "$key" = up ]; then
        still_up "$previous"
      else
        xdotool key "$key" || fail "xdotool key $key"
        previous=$key
      fi
    done
    wait_exit 3
    expect_output "$expected"
    ;;

  mouse)
    # mouse TOOL yes|none STEP...: STEP is press:BUTTON, release:BUTTON,
    # key:KEY or up, BUTTON one of yes, no, ok, outside.
    tool=$1 expected=$2
    shift 2
    start_xvfb
    start "$tool" Click a button.
    find_box "$tool"
    previous=
    for step in "$@"; do
      case $step in
        up) still_up "$previous" ;;
        key:*) xdotool key "${step#key:}" || fail "xdotool key" ;;
        press:* | release:*)
          point=$(button_point "${step#*:}") || exit 1
          read -r x y <<<"$point"
          xdotool mousemove --window "$win" "$x" "$y" || fail "xdotool mousemove"
          sleep 0.05
          if [ "${step%%:*}" = press ]; then xdotool mousedown 1; else xdotool mouseup 1; fi
          ;;
      esac
      previous=$step
    done
    wait_exit 3
    expect_output "$expected"
    ;;

  synthetic)
    # synthetic key|click: input that another client sends with XSendEvent
    # to the box while it does not have the focus (xdotool key --window, a
    # click the probe sends on Yes) answers nothing, twice over; real input
    # after it, once the box has the focus again, still does. (xdotool uses
    # XTEST, real input, for a window that has the focus.)
    start_xvfb
    start askyn Only from the user.
    find_box askyn
    root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
    xdotool windowfocus "$root" || fail "focus to the root"
    for _ in 1 2; do
      if [ "$1" = key ]; then
        xdotool key --window "$win" y || fail "xdotool key --window (the box may have answered)"
      else
        "$probe" send-click "$win" yes || fail "x11_probe send-click"
      fi
      still_up "a synthetic $1"
    done
    xdotool windowfocus --sync "$win" || fail "focus back to the box"
    xdotool key y
    wait_exit 3
    expect_output yes
    ;;

  properties)
    # The title in UTF-8 from the Windows-1251 caption, the class naming the
    # tool, a dialog, centred on the screen and of one fixed size.
    start_xvfb
    for tool in askyn tellok; do
      start "$tool" What the box is called.
      find_box "$tool"
      props=$(xprop -id "$win" _NET_WM_NAME WM_NAME WM_CLASS _NET_WM_WINDOW_TYPE WM_NORMAL_HINTS WM_PROTOCOLS)
      class=$(printf '%s' "${tool:0:1}" | tr a-z A-Z)${tool:1}
      grep -qxF '_NET_WM_NAME(UTF8_STRING) = "Сообщение"' <<<"$props" || fail "$tool title: $props"
      grep -qF 'WM_NAME(UTF8_STRING) = "Сообщение"' <<<"$props" || fail "$tool WM_NAME: $props"
      grep -qxF "WM_CLASS(STRING) = \"$tool\", \"$class\"" <<<"$props" || fail "$tool class: $props"
      grep -qxF '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG' <<<"$props" || fail "$tool type: $props"
      grep -qF 'WM_DELETE_WINDOW' <<<"$props" || fail "$tool protocols: $props"
      min=$(sed -n 's/.*minimum size: //p' <<<"$props")
      max=$(sed -n 's/.*maximum size: //p' <<<"$props")
      [ -n "$min" ] && [ "$min" = "$max" ] || fail "$tool is not of fixed size: $props"
      eval "$(xdotool getwindowgeometry --shell "$win")"
      [ "$min" = "$WIDTH by $HEIGHT" ] || fail "$tool size hints $min, window ${WIDTH}x$HEIGHT"
      cx=$((X + WIDTH / 2 - 512)) cy=$((Y + HEIGHT / 2 - 384))
      [ "${cx#-}" -le 1 ] && [ "${cy#-}" -le 1 ] || fail "$tool not centred: ${WIDTH}x$HEIGHT+$X+$Y"
      xdotool key Escape
      [ "$tool" = askyn ] && { still_up Escape; xdotool key n; }
      wait_exit 3
      expect_output none
    done
    ;;

  close)
    # close TOOL: the window manager's close request answers No or OK.
    tool=$1
    start_xvfb
    start "$tool" Close me.
    find_box "$tool"
    "$probe" close "$win" || fail "x11_probe close"
    wait_exit 3
    expect_output none
    ;;

  destroyed)
    # Another client destroys the box's window (the probe, or xdotool
    # windowclose): that is an end without an answer, not a hang.
    start_xvfb
    for how in probe xdotool; do
      start askyn Destroy me.
      find_box askyn
      if [ "$how" = probe ]; then
        "$probe" destroy "$win" || fail "x11_probe destroy"
      else
        xdotool windowclose "$win" || fail "xdotool windowclose"
      fi
      wait_exit 3
      expect_output none
      [ -s "$work/err" ] && fail "$how: something on standard error"
    done
    ;;

  signal)
    # signal NAME: an ending signal to the box answers nothing, status 0.
    # A background job of a shell without job control starts with SIGINT and
    # SIGQUIT ignored, which the tool rightly keeps: give it their defaults.
    start_xvfb
    env --default-signal=INT,QUIT "$askyn" Signal me. >"$work/out" 2>"$work/err" &
    tool_pid=$!
    find_box askyn
    kill -s "$1" "$tool_pid" || fail "kill -s $1"
    wait_exit 3
    expect_output none
    [ -s "$work/err" ] && fail "SIG$1: something on standard error"
    ;;

  stdout-closed)
    # The answer line has nowhere to go; it must not go to the X connection.
    start_xvfb
    "$askyn" Yes with no standard output >&- 2>"$work/err" &
    tool_pid=$!
    find_box askyn
    xdotool key y
    wait_exit 3
    kill -0 "$xvfb_pid" || fail "the X server went down"
    [ -s "$work/err" ] && fail "something on standard error"
    ;;

  reader-gone)
    # The reader of standard output has gone before the answer: exit 0 still.
    start_xvfb
    mkfifo "$work/pipe"
    ( "$askyn" Yes into a closed pipe >"$work/pipe" 2>"$work/err"; echo $? >"$work/status" ) &
    tool_pid=$!
    exec 4<"$work/pipe"
    exec 4<&-
    find_box askyn
    xdotool key Return
    wait_exit 3
    [ "$(cat "$work/status")" = 0 ] || fail "askyn ended with status $(cat "$work/status")"
    ;;

  no-display)
    # No display at all, then one that nobody serves: no box, nothing
    # written, status 0, at once. setsid leaves no terminal to fall back on.
    for display in unset ":65531"; do
      start=$(date +%s%N)
      if [ "$display" = unset ]; then
        env -u DISPLAY timeout 5 setsid -w "$askyn" Anyone there? >"$work/out" 2>"$work/err" </dev/null
      else
        DISPLAY=$display timeout 5 setsid -w "$askyn" Anyone there? >"$work/out" 2>"$work/err" </dev/null
      fi
      status=$?
      elapsed=$((($(date +%s%N) - start) / 1000000))
      [ "$status" -eq 0 ] || fail "DISPLAY $display: exit status $status"
      expect_output none
      [ "$elapsed" -lt 2000 ] || fail "DISPLAY $display: took $elapsed ms"
    done
    ;;

  mute-display)
    # A display that accepts the connection and then says nothing, or answers
    # with a setup reply that never ends: the connection is given up within
    # its time limit (5 s), which counts as no display; with no terminal to
    # fall back on (setsid), the tool ends with status 0, no output and
    # nothing on standard error.
    for mode in silent garbage; do
      python3 - "$mode" 3>"$work/fake" <<'PY_END' &
import os, socket, sys, time
mode = sys.argv[1]
for n in range(100, 1000):
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", 6000 + n))
    except OSError:
        s.close()
        continue
    break
s.listen(4)
os.write(3, b"%d\n" % n)
os.close(3)
s.settimeout(30)
c, _ = s.accept()
if mode == "garbage":
    # "Success", protocol 11.0, then a length of 65535 words never sent.
    c.sendall(b"\x01\x00\x0b\x00\x00\x00\xff\xff" + b"\x7f" * 64)
time.sleep(30)
PY_END
      fake_pid=$!
      for _ in $(seq 200); do
        grep -q '^[0-9][0-9]*$' "$work/fake" 2>/dev/null && break
        sleep 0.025
      done
      number=$(cat "$work/fake")
      [ -n "$number" ] || fail "$mode: the fake display did not start"
      start=$(date +%s%N)
      DISPLAY=127.0.0.1:$number timeout 12 setsid -w "$askyn" Anyone there? >"$work/out" 2>"$work/err" </dev/null
      status=$?
      elapsed=$((($(date +%s%N) - start) / 1000000))
      kill "$fake_pid" 2>/dev/null
      wait "$fake_pid" 2>/dev/null
      [ "$status" -eq 0 ] || fail "$mode: exit status $status after $elapsed ms"
      expect_output none
      [ -s "$work/err" ] && fail "$mode: something on standard error"
      [ "$elapsed" -lt 9000 ] || fail "$mode: took $elapsed ms"
    done
    ;;

  server-killed)
    # The X server ends under the box: the box answers nothing, status 0.
    start_xvfb
    start askyn The server will go.
    find_box askyn
    kill -9 "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
    wait_exit 2
    expect_output none
    ;;

  big-text)
    # 100 KiB of text: the box appears, fits the screen and answers.
    start_xvfb
    text=$(head -c 60000 /dev/zero | tr '\0' 'w'; for i in $(seq 4000); do printf 'line %d of many\n' "$i"; done)
    text=${text:0:102400}
    [ "${#text}" -eq 102400 ] || fail "the text is ${#text} bytes"
    start askyn "$text"
    find_box askyn
    eval "$(xdotool getwindowgeometry --shell "$win")"
    [ "$WIDTH" -le 1024 ] && [ "$HEIGHT" -le 768 ] || fail "box ${WIDTH}x$HEIGHT is larger than the screen"
    [ "$(dark_pixels)" -gt 2000 ] || fail "no text drawn"
    xdotool key Return
    wait_exit 3
    expect_output yes
    ;;

  zero-width)
    # Lines that nothing wraps: 200k zero-width spaces, and 195k combining
    # marks on three letters (an argument holds at most 128 KiB). The box
    # comes up and answers, with nothing on standard error.
    start_xvfb
    zwsp=$(printf '\u200b%.0s' $(seq 40000))
    acute=$(printf '\u0301%.0s' $(seq 65000))
    for kind in zwsp marks; do
      if [ "$kind" = zwsp ]; then
        start askyn "$zwsp" "$zwsp" "$zwsp" "$zwsp" "$zwsp"
      else
        start askyn "a$acute" "b$acute" "c$acute"
      fi
      find_box askyn
      xdotool key y
      wait_exit 5
      expect_output yes
      [ -s "$work/err" ] && fail "$kind: something on standard error"
    done
    ;;

  scripts)
    # Each text is drawn and its first line kept as a picture. Cyrillic in
    # Windows-1251 must look exactly like the same words in UTF-8, and unlike
    # both the Latin-1 reading of its bytes and as many characters that no
    # font has (U+10FFFD): so missing glyphs or mojibake fail. CJK, which
    # only a fallback font has, must not look like missing glyphs either.
    start_xvfb
    missing=$(printf '\xF4\x8F\xBF\xBD%.0s' $(seq 13))
    names=(cp1251 utf8 latin1 missing13 cjk missing6)
    texts=("$(printf '\xD3\xE4\xE0\xEB\xE8\xF2\xFC \xF4\xE0\xE9\xEB?')" 'Удалить файл?' 'Óäàëèòü ôàéë?'
      "$missing" 日本語の文章 "${missing:0:6}")
    for i in "${!names[@]}"; do
      start askyn "${texts[$i]}"
      find_box askyn
      text_line "${names[$i]}"
      xdotool key n
      wait_exit 3
      expect_output none
    done
    same cp1251 utf8 || fail "Windows-1251 Cyrillic is not drawn as the same text in UTF-8"
    same cp1251 latin1 && fail "Windows-1251 Cyrillic is drawn as Latin-1 mojibake"
    same cp1251 missing13 && fail "Windows-1251 Cyrillic is drawn as missing glyphs"
    same cjk missing6 && fail "CJK is drawn as missing glyphs"
    ;;

  rtl)
    # Hebrew is drawn right to left and right-aligned: as the same letters
    # in the order they are seen, forced left to right (LRO ... PDF), and
    # not as they are stored; its ink ends where Latin text's starts, at the
    # margin of the box, on the other side.
    start_xvfb
    box_row hebrew 'שלום עולם'
    box_row seen $'\u202dםלוע םולש\u202c'
    box_row stored $'\u202dשלום עולם\u202c'
    box_row latin 'Shalom olam'
    same hebrew seen || fail "Hebrew is not drawn right to left"
    same hebrew stored && fail "Hebrew is drawn in the order it is stored"
    read -r hebrew_left hebrew_right < <(ink hebrew)
    read -r latin_left latin_right < <(ink latin)
    width=$(identify -format %w "$work/hebrew.png")
    [ $((width - 1 - hebrew_right)) -le $((latin_left + 2)) ] && [ "$hebrew_left" -gt $((width / 3)) ] ||
      fail "Hebrew is not right-aligned: ink $hebrew_left-$hebrew_right of $width, Latin from $latin_left"
    ;;

  arabic)
    # Arabic letters join: four beh as the box draws them look like the
    # joined forms (initial, medial, medial, final), not like four
    # isolated ones.
    start_xvfb
    box_row text 'بببب'
    box_row joined 'ﺑﺒﺒﺐ'
    box_row isolated 'ﺏﺏﺏﺏ'
    same text joined || fail "Arabic letters are not joined"
    same text isolated && fail "Arabic letters are drawn alone"
    # The wrap measures words as shaped: a word of 60 beh (shorter than the
    # pieces a long word is shaped in) makes the box as wide as its joined
    # forms do, narrower than 60 isolated ones.
    beh=$(printf 'ب%.0s' $(seq 60))
    medial=$(printf 'ﺒ%.0s' $(seq 58))
    isolated=$(printf 'ﺏ%.0s' $(seq 60))
    shaped_width=$(box_width "$beh")
    joined_width=$(box_width "ﺑ${medial}ﺐ")
    isolated_width=$(box_width "$isolated")
    [ "$shaped_width" = "$joined_width" ] && [ "$shaped_width" -lt "$isolated_width" ] ||
      fail "the box is $shaped_width wide for a joined word, $joined_width for its joined forms, $isolated_width for isolated ones"
    ;;

  devanagari)
    # Ka, virama, ssa is the conjunct ksha; a zero-width non-joiner after the
    # virama asks for the letters apart, which must look different.
    start_xvfb
    box_row conjunct 'क्ष'
    box_row apart $'क्\u200cष'
    same conjunct apart && fail "Devanagari conjunct not formed"
    ;;

  tabs)
    # A tab goes to a stop in pixels: the b after one narrow letter, after
    # three wide ones and after four thin ones ends in the same column, and
    # that column is past the wide letters.
    start_xvfb
    box_row narrow $'a\tb'
    box_row wide $'WWW\tb'
    box_row thin $'iiii\tb'
    box_row wide_alone 'WWW'
    read -r _ narrow_end < <(ink narrow)
    read -r _ wide_end < <(ink wide)
    read -r _ thin_end < <(ink thin)
    read -r _ alone_end < <(ink wide_alone)
    [ "$narrow_end" = "$wide_end" ] && [ "$narrow_end" = "$thin_end" ] ||
      fail "the b after a tab ends at $narrow_end, $wide_end and $thin_end"
    [ "$wide_end" -gt "$alone_end" ] || fail "the tab stop is not past WWW"
    # The stop is eight of the font's average character widths, as Windows
    # takes it (tmAveCharWidth: the OS/2 table's xAvgCharWidth), read here
    # from the font file itself: 10 points at 96 dpi.
    stop=$(python3 - "$(fc-match -f '%{file}' sans-serif)" <<'PY_END'
import struct, sys
data = open(sys.argv[1], "rb").read()
tables = {data[12 + 16 * i:16 + 16 * i]: struct.unpack(">I", data[20 + 16 * i:24 + 16 * i])[0]
          for i in range(struct.unpack(">H", data[4:6])[0])}
average = struct.unpack(">h", data[tables[b"OS/2"] + 2:tables[b"OS/2"] + 4])[0]
units = struct.unpack(">H", data[tables[b"head"] + 18:tables[b"head"] + 20])[0]
print(8 * round(average * (10 * 96 / 72) / units))
PY_END
)
    [ -n "$stop" ] || fail "no average character width in the font"
    # (The text rule drops blanks and tabs that start the text: a letter
    # comes first.)
    box_row b_alone 'b'
    read -r _ alone_end < <(ink b_alone)
    [ "$narrow_end" -eq $((alone_end + stop)) ] ||
      fail "the first tab stop is $((narrow_end - alone_end)) pixels on, not eight average widths ($stop)"
    ;;

  emoji)
    # Emoji come in colour, from the colour font, even those the primary
    # font has a plain glyph for (the hot beverage); the text around them
    # stays grey.
    start_xvfb
    for text in $'\U0001F600' $'\u2615' $'\U0001F44D\U0001F3FD'; do
      box_row emoji "$text"
      colour=$(chroma emoji)
      [ "$colour" -gt 15 ] || fail "no colour in $(printf %s "$text" | od -An -tx1): chroma $colour%"
    done
    box_row text 'plain text'
    colour=$(chroma text)
    [ "$colour" -lt 5 ] || fail "plain text in colour: chroma $colour%"
    ;;

  *)
    fail "unknown case"
    ;;
esac
exit 0
