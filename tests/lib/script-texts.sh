# The texts of the cases that look at how a script is drawn, and what their
# first lines must show; sourced, not run. A case draws each text of
# script_texts, keeps its first line as a picture named by script_names, and
# then calls scripts_drawn_right with its own way of comparing two pictures.

missing=$(printf '\xF4\x8F\xBF\xBD%.0s' $(seq 13)) # U+10FFFD, which no font has
script_names=(cp1251 utf8 latin1 missing13 cjk missing6)
script_texts=("$(printf '\xD3\xE4\xE0\xEB\xE8\xF2\xFC \xF4\xE0\xE9\xEB?')" 'Удалить файл?' 'Óäàëèòü ôàéë?'
  "$missing" 日本語の文章 "${missing:0:6}")

# scripts_drawn_right SAME: fails the case unless Cyrillic in Windows-1251
# looks exactly like the same words in UTF-8 and unlike both the Latin-1
# reading of its bytes and as many missing glyphs (so that mojibake or
# missing glyphs fail), and CJK, which only a fallback font has, unlike
# missing glyphs too. SAME NAME NAME says whether two pictures are alike.
scripts_drawn_right() {
  "$1" cp1251 utf8 || fail "Windows-1251 Cyrillic is not drawn as the same text in UTF-8"
  "$1" cp1251 latin1 && fail "Windows-1251 Cyrillic is drawn as Latin-1 mojibake"
  "$1" cp1251 missing13 && fail "Windows-1251 Cyrillic is drawn as missing glyphs"
  "$1" cjk missing6 && fail "CJK is drawn as missing glyphs"
  return 0
}
