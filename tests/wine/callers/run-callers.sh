#!/usr/bin/env bash
# Runs callers of askyn.exe and tellok.exe as the README shows them, under
# Wine's cmd and sh, and checks what each box showed, what the caller printed
# and whether it acted (deleted backups\a.old). Run inside scripts/wine-sandbox.sh --exec.
#   run-callers.sh SUITE README ASKYN.exe TELLOK.exe BOX_ANSWERER.exe
# SUITE: en (code pages 1252 and 437) or ru (1251 and 866).
set -u
suite=$1 readme=$2
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
cp "$3" "$4" "$5" "$work/"
cd "$work" || exit 1
case $suite in en) ansi=CP1252 ;; ru) ansi=CP1251 ;; esac

# The README's ```bat or ```sh block whose first line starts with TAG.
readme_block() {
  awk -v tag="$1" '
    /^```(bat|sh)$/ { inside = 1; first = 1; block = ""; next }
    inside && /^```$/ { if (found) { printf "%s", block; exit } inside = 0; next }
    inside { if (first && index($0, tag) == 1) found = 1; first = 0; block = block $0 "\n" }
  ' "$readme"
}

fail=0
# check SUITE NAME KIND SOURCE CHARSET ENV ANSWERS SEEN OUT
#   KIND     bat (run by cmd /c) or sh
#   SOURCE   @TAG: the README's block that starts with TAG; else the script, \n between lines
#   CHARSET  what the batch file is saved in (iconv's name)
#   ENV      NAME=VALUE for the caller's environment, or -
#   ANSWERS  the buttons pressed, box by box
#   SEEN     the texts the boxes must show, \n between them; !TEXT: must not show TEXT
#   OUT      what the caller must print, \n between lines, * for anything; then
#            "backups: kept" or "backups: gone" follows
check() {
  [ "$1" = "$suite" ] || return 0
  local name=$2 kind=$3 source=$4 charset=$5 env=$6 answers=$7 seen=$8 out=$9
  local script
  if [ "${source:0:1}" = @ ]; then
    script=$(readme_block "${source:1}")
    [ -n "$script" ] || { echo "FAILED  $name: no README block starts with '${source:1}'"; fail=1; return; }
  else
    script=$(printf '%b' "$source")
  fi
  rm -rf backups answer.txt && mkdir backups && : > backups/a.old
  local envs=(); [ "$env" = - ] || envs=("$env")
  timeout 120 wine box_answerer.exe $answers > seen.raw 2>/dev/null &
  local answerer=$!
  if [ "$kind" = bat ]; then
    { echo '@echo off'; printf '%s\n' "$script"; } | sed 's/$/\r/' | iconv -f UTF-8 -t "$charset" > case.bat
    env "${envs[@]}" timeout 60 wine cmd /c case.bat > out.raw 2>&1
  else
    env "${envs[@]}" timeout 60 sh -c "$script" > out.raw 2>&1
  fi
  wait $answerer
  [ -e backups/a.old ] && echo "backups: kept" >> out.raw || echo "backups: gone" >> out.raw
  local got_seen got_out want_seen
  got_seen=$(iconv -c -f "$ansi" -t UTF-8 seen.raw | tr -d '\r' | awk '{printf "%s%s", (NR > 1 ? "\\n" : ""), $0}')
  got_out=$(tr -d '\r' < out.raw | awk '{printf "%s%s", (NR > 1 ? "\\n" : ""), $0}')
  local why=
  if [ "${seen:0:1}" = '!' ]; then
    [ "$got_seen" != "${seen:1}" ] || why="the box showed '${seen:1}'"
  else
    [ "$got_seen" = "$seen" ] || why="the boxes showed '$got_seen', expected '$seen'"
  fi
  if [ "${out:0:1}" = '*' ]; then
    [ "${got_out##*\\n}" = "${out#\*\\n}" ] || why="$why; the caller left '${got_out##*\\n}', expected '${out#\*\\n}'"
  else
    [ "$got_out" = "$out" ] || why="$why; the caller printed '$got_out', expected '$out'"
  fi
  if [ -z "$why" ]; then
    echo "ok      $name"
  else
    echo "FAILED  $name: ${why#; }"; fail=1
  fi
}

q='Delete the old backups?'
# suite name                                  kind source                  charset env answers seen out
check en 'for /f loop, Yes'                     bat '@rem Ask in a for /f loop' UTF-8 - 'yes ok' "$q\nBackups cleaned." 'backups: gone'
check en 'for /f loop, No'                      bat '@rem Ask in a for /f loop' UTF-8 - 'no ok' "$q\nBackups cleaned." 'backups: kept'
check en 'through a file, Yes'                  bat '@rem Through a file' UTF-8 - yes "$q" 'backups: gone'
check en 'through a file, No after a stale 1'   bat '@rem Through a file' UTF-8 answer=1 no "$q" 'backups: kept'
check en 'set /p keeps a stale value on No'     bat 'set answer=1\n>answer.txt askyn.exe Go on?\nset /p answer=<answer.txt\necho [%answer%]' UTF-8 - no 'Go on?' '[1]\nbackups: kept'
check en 'the blank before > is text'           bat 'askyn.exe Go on? >answer.txt\ntype answer.txt' UTF-8 - yes 'Go on? ' '1\nbackups: kept'
check en 'for /f escapes, Yes'                  bat '@rem Special characters in for /f' UTF-8 - yes 'Delete the old backups (30 days) & free 100% of their space?' 'backups: gone'
check en 'for /f escapes, No'                   bat '@rem Special characters in for /f' UTF-8 - no 'Delete the old backups (30 days) & free 100% of their space?' 'backups: kept'
check en 'for /f, one caret is not enough for &' bat "for /f %%a in ('askyn.exe Save ^& quit?') do echo [%%a]" UTF-8 - yes '!Save & quit?' '*\nbackups: kept'
check en 'for /f, bare parentheses break it'    bat "for /f %%a in ('askyn.exe Delete (30 days)?') do echo [%%a]" UTF-8 - yes '!Delete (30 days)?' '*\nbackups: kept'
check en 'called directly, one caret'           bat 'askyn.exe Save ^& quit? 100%% ^(all^) ^| ^<a^>' UTF-8 - yes 'Save & quit? 100% (all) | <a>' '1\nbackups: kept'
check en 'start /wait captures nothing'         bat 'start /wait askyn.exe Go on? >answer.txt\ntype answer.txt\necho [end]' UTF-8 - yes 'Go on?' '[end]\nbackups: kept'
check en 'errorlevel after Yes'                 bat 'askyn.exe Go on?\necho errorlevel %errorlevel%\nif errorlevel 1 echo if errorlevel 1' UTF-8 - yes 'Go on?' '1\nerrorlevel 0\nbackups: kept'
check en 'errorlevel after No'                  bat 'askyn.exe Go on?\necho errorlevel %errorlevel%\nif errorlevel 1 echo if errorlevel 1' UTF-8 - no 'Go on?' 'errorlevel 0\nbackups: kept'
check en 'sh, separate words, Yes'              sh  '@# sh under Wine' UTF-8 - yes "$q" 'backups: gone'
check en 'sh, separate words, No'               sh  '@# sh under Wine' UTF-8 - no "$q" 'backups: kept'
check en 'sh, one quoted argument shows quotes' sh  "wine askyn.exe '$q' | tr -d '\\\\r'" UTF-8 - yes "\"$q\"" '1\nbackups: kept'
c='Удалить старые копии?'
check ru 'Cyrillic, saved in 866'               bat '@rem Saved in code page 866' CP866 - yes "$c" 'backups: gone'
check ru 'Cyrillic, saved in 866, No'           bat '@rem Saved in code page 866' CP866 - no "$c" 'backups: kept'
check ru 'Cyrillic, saved in 1251'              bat '@rem Saved in code page 866' CP1251 - yes "!$c" '*\nbackups: gone'
check ru 'Cyrillic, saved in 1251, chcp 1251'   bat "chcp 1251 >nul\nfor /f %%a in ('askyn.exe $c') do echo [%%a]" CP1251 - yes "!$c" '*\nbackups: kept'
check ru 'Cyrillic, saved in UTF-8, chcp 65001' bat "chcp 65001 >nul\nfor /f %%a in ('askyn.exe $c') do echo [%%a]" UTF-8 - yes "!$c" '*\nbackups: kept'
exit $fail
