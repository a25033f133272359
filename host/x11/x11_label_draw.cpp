/*
 * Draws a label centred in a rectangle by one of two paths. When the layout holds no lines,
 * DrawButtonLabel measures and draws the text itself and adds the bar under the mnemonic;
 * otherwise the layout's width gives the left and right bounds and DrawShapedText draws between
 * them.
 */
#include "x11_label_draw.h"

#include <algorithm>

#include "x11_client.h"
#include "x11_metrics.h"

void DrawButtonLabel(BoxFonts &fonts, XftDraw *draw, const XftColor *ink, const BoxRect &place, int lineHeight,
                     const BoxLabel &label)
{
    XftFont *primary = fonts.fonts[0];
    const int x = place.x + (place.width - MeasureLabel(fonts, label.text)) / 2;
    // The line is centred by lineHeight, then the ascent leads down to the baseline: y 10, height
    // 30, lineHeight 16 and ascent 12 give 10 + 7 + 12 = 29.
    const int baseline = place.y + (place.height - lineHeight) / 2 + primary->ascent;
    DrawRuns(fonts, draw, ink, x, baseline, label.text.data(), label.text.size());
    if (label.mnemonic < 0 || std::size_t(label.mnemonic) >= label.text.size())
        return;
    // The character that answers, as the Windows box marks it.
    const std::size_t at = std::size_t(label.mnemonic);
    const int before = MeasureLabel(fonts, label.text.substr(0, at));
    const int width = GlyphFor(fonts, label.text[at]).advance;
    // A solid bar needs no XRender, which on a screen that does not blend
    // would give it a false colour.
    Display *display = lib::XftDrawDisplay(draw);
    const Drawable canvas = lib::XftDrawDrawable(draw);
    const GC gc = lib::XCreateGC(display, canvas, 0, nullptr);
    lib::XSetForeground(display, gc, ink->pixel);
    // Each minimum of 1 keeps the bar visible and off the baseline: descent 1 halves to 0, and a
    // lineHeight below 14 would give no thickness.
    lib::XFillRectangle(display, canvas, gc, x + before, baseline + std::max(1, primary->descent / 2),
                        unsigned(std::max(1, width)), unsigned(std::max(1, lineHeight / 14)));
    lib::XFreeGC(display, gc);
}

void DrawLabel(BoxShaper &shaper, XftDraw *draw, const XftColor *ink, const BoxRect &place, int lineHeight,
               const BoxLabel &label, const TextLayout &layout)
{
    if (layout.lines.empty()) {
        DrawButtonLabel(*shaper.fonts, draw, ink, place, lineHeight, label);
        return;
    }
    const int left = place.x + (place.width - layout.width) / 2;
    const int top = place.y + (place.height - lineHeight) / 2;
    DrawShapedText(shaper, draw, ink, left, left + layout.width, top, lineHeight, label.text, layout);
}
