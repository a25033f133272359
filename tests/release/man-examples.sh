#!/usr/bin/env bash
# The manual's examples must run as written: each .nf block of a page is
# shell that sh parses, and none leaves a ?, * or [ unquoted for the shell
# to expand against the files where it runs (`askyn Delete the old backups?`
# shows "backups1" where there is such a file). Command substitutions open
# a new context even inside double quotes, as the shell reads them.
#   man-examples.sh PAGE.in...
set -u
fail=0

# unquoted_globs LINE: prints each glob character the shell would expand.
unquoted_globs() {
  local line=$1 i c next rest stack=u
  for ((i = 0; i < ${#line}; i++)); do
    c=${line:i:1} next=${line:i+1:1}
    case ${stack: -1}$c in
    s\') stack=${stack%?} ;;
    s*) ;;
    [ud]\\) i=$((i + 1)) ;;
    [ud]\$)
      if [ "$next" = "(" ]; then stack+=c; i=$((i + 1)); else i=$((i + 1)); fi ;;
    [uc]\') stack+=s ;;
    [uc]\") stack+=d ;;
    d\") stack=${stack%?} ;;
    c\)) stack=${stack%?} ;;
    [uc][?*]) echo "$c" ;;
    [uc]\[)
      # A word that opens a bracket and closes it is a pattern; [ alone is test.
      rest=${line:i+1}
      rest=${rest%%[[:space:];|&)]*}
      [[ $rest == *']'* ]] && echo "["
      ;;
    esac
  done
}

# Lines that show the fault and lines that are right, each with what must be found.
while IFS='|' read -r want line; do
  got=$(unquoted_globs "$line" | tr -d '\n')
  [ "$got" = "$want" ] || { echo "FAILED: the glob scan finds '$got', not '$want', in: $line"; fail=1; }
done <<'CASES'
?|askyn Delete the old backups?
?|if [ "$(askyn Delete the old backups?)" = 1 ]; then rm -r backups.old; fi
|if [ "$(askyn 'Delete the old backups?')" = 1 ]; then rm -r backups.old; fi
|askyn "Delete *all*?" && echo "$?" "$*" $? '[x]'
*|tellok Done: *.o removed
[|askyn Keep file[12]
|[ -n "$x" ] && [ "$x" = "a b" ]
?|echo "$(echo "$(askyn Sure?)")"
|askyn Don\'t stop\?
CASES

for page; do
  # The blocks, with the roff escapes that examples use turned back into text.
  blocks=$(awk '/^\.fi/ { inside = 0 } inside { print } /^\.nf/ { inside = 1; print "#" }' "$page" |
    sed -e 's/\\-/-/g' -e 's/\\(aq/'"'"'/g' -e 's/\\(dq/"/g' -e 's/\\e/\\/g') ||
    { echo "FAILED: cannot read $page"; fail=1; continue; }
  [ -n "$blocks" ] || { echo "FAILED: $page has no examples"; fail=1; continue; }
  sh -n <<<"$blocks" || { echo "FAILED: the examples of $page are not valid sh"; fail=1; }
  while IFS= read -r line; do
    [ -n "$(unquoted_globs "$line")" ] && { echo "FAILED: $page: unquoted glob characters in: $line"; fail=1; }
  done <<<"$blocks"
done
[ $fail -eq 0 ] && echo "ok: the examples of $*"
exit $fail
