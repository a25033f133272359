#pragma once

#include <cstddef>

// Grapheme clusters, what a reader takes for one character: where text may
// be cut, and which font draws each cluster whole. Pure, on HarfBuzz's
// Unicode data, free of any window system, so that every box shares it.
//
// The cluster rule is UAX #29's extended grapheme clusters, written here for
// what the box shows: CR LF, controls, marks and other extenders, ZWJ emoji
// sequences, regional indicator pairs and Hangul syllables. Prepend
// characters and the Indic conjunct rule are left out: nothing loaded here
// segments graphemes (ICU and libunistring are not mapped), and a mark or a
// virama still holds to the letter before it.

// The most characters one cluster holds: longer runs of marks are cut, as
// Unicode's stream-safe form cuts them at 30, so that a cluster costs what
// it shows.
const std::size_t MaxClusterLength = 32;

// Where the cluster that starts at text[at] ends (at < length); length when
// at is not below it.
std::size_t ClusterEnd(const char32_t *text, std::size_t length, std::size_t at);

// Whether ch is part of a cluster that no font needs a glyph for: the
// joiners, the variation selectors and the tag characters, which the shaper
// takes from the font of the character they follow or hides.
bool IsInvisibleMember(char32_t ch);

// Whether the cluster asks for its emoji form: a variation selector 16, a
// keycap or a skin tone in it.
bool WantsEmoji(const char32_t *cluster, std::size_t length);

// What a box answers about its fonts; context is its own.
// The font ch is drawn from alone; a colour font that has it first when
// emoji. Never fails: the primary font when none has ch.
typedef int (*AskFontFor)(char32_t ch, bool emoji, void *context);
// Whether font has a glyph for ch.
typedef bool (*AskFontHas)(int font, char32_t ch, void *context);
// A font that has every visible member of cluster (a colour one first when
// emoji), or -1 when none has them all.
typedef int (*AskFontForAll)(const char32_t *cluster, std::size_t length, bool emoji, void *context);

// Which font draws each of text[0, length), into fonts: per cluster, the
// font of its first character when that has the rest; else one that has the
// whole cluster; else, only where no font has it all, the members the first
// character's font lacks from fonts of their own.
void ClusterFonts(const char32_t *text, std::size_t length, int *fonts, AskFontFor fontFor, AskFontHas has,
                  AskFontForAll forAll, void *context);
