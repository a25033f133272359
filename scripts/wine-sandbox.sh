#!/usr/bin/env bash
# Runs one Windows program under Wine in a prefix and an X display of its own,
# so that any number of these can run side by side. Everything it made is
# removed on the way out, and every wait is bounded.
#
#   wine-sandbox.sh PROGRAM.exe [ARGS...]      runs the program under wine
#   wine-sandbox.sh --exec COMMAND [ARGS...]   runs COMMAND in the prepared sandbox
#
# SANDBOX_DISPLAY=none     run without any display (the box cannot be shown)
# SANDBOX_DISPLAY=inherit  use the caller's DISPLAY instead of a private Xvfb
# SANDBOX_LOCALE=NAME   Unix locale of the wine process; it picks the ANSI code
#                       page (C.UTF-8: 1252, ru_RU.UTF-8: 1251). A locale the
#                       system lacks is compiled into the sandbox.
# SANDBOX_TIMEOUT=S     limit for the program itself (default 300)
set -u

work=$(mktemp -d "${TMPDIR:-/tmp}/wine-sandbox.XXXXXX") || exit 1
# wineserver keeps its socket in a wine-XXXXXX folder of the temporary
# folder, and Wine's programs their own files: both inside the sandbox, so
# that they go with it.
mkdir "$work/tmp" || exit 1
export TMPDIR=$work/tmp
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
cleanup() {
  WINEPREFIX=$work/prefix timeout 10 wineserver -k >/dev/null 2>&1
  # It removes its socket folder as it ends.
  WINEPREFIX=$work/prefix timeout 10 wineserver -w >/dev/null 2>&1
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

export WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='

case ${SANDBOX_DISPLAY:-xvfb} in
none)
  unset DISPLAY WAYLAND_DISPLAY ;;
inherit)
  [ -n "${DISPLAY:-}" ] || { echo "sandbox: no DISPLAY to use" >&2; exit 1; } ;;
*)
  xvfb_start "$work" 1280x1024x24 -noreset || { echo "sandbox: Xvfb did not start" >&2; exit 1; } ;;
esac

locale=${SANDBOX_LOCALE:-C.UTF-8}
locale_env=(LC_ALL="$locale" LANG= LANGUAGE=)
if [ "$(LC_ALL=$locale locale charmap 2>/dev/null)" != UTF-8 ]; then
  # The system lacks this locale: build it into the sandbox (language_TERRITORY.UTF-8 only).
  mkdir -p "$work/locale"
  localedef -i "${locale%%.*}" -f UTF-8 "$work/locale/$locale" >/dev/null 2>&1
  [ -d "$work/locale/$locale" ] || { echo "sandbox: cannot make locale $locale" >&2; exit 1; }
  locale_env+=(LOCPATH="$work/locale")
fi

env "${locale_env[@]}" timeout 120 wineboot -i >/dev/null 2>&1
# The boot leaves services running; a wine started before they end can start a second set.
timeout 60 wineserver -w
# Without a window manager, unmanaged windows close at once instead of after 2 s.
env "${locale_env[@]}" timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

if [ "${1:-}" = --exec ]; then
  shift
  env "${locale_env[@]}" SANDBOX_DIR="$work" timeout -k 5 "${SANDBOX_TIMEOUT:-300}" "$@"
else
  env "${locale_env[@]}" timeout -k 5 "${SANDBOX_TIMEOUT:-300}" wine "$@"
fi
