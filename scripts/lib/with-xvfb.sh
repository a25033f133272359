#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb of its own, which is
# stopped afterwards; the command's status is the status.
#   with-xvfb.sh SIZE COMMAND [ARG...]
set -u
. "$(dirname "$0")/xvfb.sh"
work=$(mktemp -d)
trap 'xvfb_stop; rm -rf "$work"' EXIT
xvfb_start "$work" "$1" || exit 1
shift
"$@"
