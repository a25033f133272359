#!/bin/sh
# The strip that cpack runs on the packaged programs: as dh_strip does, the
# toolchain's .comment and .note go with the symbols, so lintian finds no
# unneeded section.
exec strip --remove-section=.comment --remove-section=.note "$@"
