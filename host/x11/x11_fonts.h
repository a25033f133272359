#pragma once

#include <unordered_map>
#include <vector>

#include <X11/Xft/Xft.h>

// The box's fonts: the default sans font, and for a character it lacks the
// first font of fontconfig's sorted list that has it, looked for only then.

struct BoxGlyph {
    int font;    // index into BoxFonts::fonts
    int advance; // pixels
};

struct BoxFonts {
    Display *display;
    FcPattern *request;              // substituted, for the fallback search
    FcFontSet *sorted;               // null until a character needs a fallback
    std::vector<int> openedSorted;   // for each font of sorted, its index in fonts or -1
    std::vector<XftFont *> fonts;    // fonts[0] is the primary font
    std::unordered_map<char32_t, BoxGlyph> glyphs;
    std::size_t glyphsPerDraw; // the most one drawing request may carry
    bool colour;               // whether colour fonts can be drawn: only with XRender
};

// Opens the box's primary font for dpi. False when there is none.
bool OpenBoxFonts(BoxFonts &fonts, Display *display, int screen, double dpi);

// Which font draws ch and how far it advances; fonts[0] when none has it.
BoxGlyph GlyphFor(BoxFonts &fonts, char32_t ch);

// The choice per grapheme cluster (grapheme_clusters.h) asks these: the
// font of ch alone, a colour one first when emoji; a font of the fallback
// list with every visible member of cluster, a colour one first when emoji,
// or -1; whether fonts[font] has ch.
int FontFor(BoxFonts &fonts, char32_t ch, bool emoji);
int FontForAll(BoxFonts &fonts, const char32_t *cluster, std::size_t length, bool emoji);
bool FontHas(BoxFonts &fonts, int font, char32_t ch);

// Draws text[0, length) from x on the baseline y, each run in its own font,
// in requests the server takes whatever the length.
void DrawRuns(BoxFonts &fonts, XftDraw *draw, const XftColor *color, int x, int y, const char32_t *text,
              std::size_t length);

void CloseBoxFonts(BoxFonts &fonts);
