#!/usr/bin/env bash
# Runs a command in the given locale and time zone, which must exist here:
# a locale the system lacks would leave the command in C and prove nothing.
#   in-locale.sh LOCALE ZONE COMMAND [ARGS...]
set -u
locale=$1 zone=$2
shift 2
[ "$(LC_ALL=$locale locale charmap 2>/dev/null)" = UTF-8 ] ||
  { echo "FAILED: the locale $locale is not installed (scripts/install-deps.sh makes it)"; exit 1; }
[ -e "/usr/share/zoneinfo/$zone" ] || { echo "FAILED: no time zone $zone"; exit 1; }
exec env LC_ALL="$locale" TZ="$zone" "$@"
