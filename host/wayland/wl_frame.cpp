/*
 * Paints the title bar in one pass: background and bottom line, then the caption, then the close
 * button with its cross. Text widths come from WlGlyphFor, the same source WlDrawRuns advances by,
 * so the cut caption and its ellipsis meet exactly.
 */
#include "wl_frame.h"

#include <algorithm>

#include "wl_draw.h"

void WlDrawFrame(pixman_image_t *canvas, WlFonts &fonts, const FramePlaces &frame, double scale,
                 const std::u32string &caption, bool closeHovered)
{
    const BoxRect &bar = frame.bar;
    WlFill(canvas, ColourFace, bar);
    const int line = Scaled(scale, 1);
    WlFill(canvas, ColourEdge, {bar.x, bar.y + bar.height - line, bar.width, line});
    const int lineHeight = fonts.ascent + fonts.descent;
    const int baseline = bar.y + (bar.height - lineHeight) / 2 + fonts.ascent;
    // The caption up to the close button, cut with an ellipsis where it is
    // longer.
    const int left = Scaled(scale, 8);
    const int room = frame.close.x - left - Scaled(scale, 4);
    const char32_t ellipsis = U'\u2026';
    const int ellipsisWidth = WlGlyphFor(fonts, ellipsis).advance;
    std::size_t shown = 0;
    int width = 0;
    // With room for 100, characters of 10 and an ellipsis of 12, ten characters fit. If more
    // follow, two are taken back, since 90 + 12 is still too wide, and eight are drawn with the
    // ellipsis at 80.
    for (; shown < caption.size(); ++shown) {
        const int advance = WlGlyphFor(fonts, caption[shown]).advance;
        if (width + advance > room)
            break;
        width += advance;
    }
    if (shown < caption.size()) {
        while (shown > 0 && width + ellipsisWidth > room)
            width -= WlGlyphFor(fonts, caption[--shown]).advance;
    }
    WlDrawRuns(canvas, fonts, ColourInk, bar.x + left, baseline, caption.data(), shown);
    if (shown < caption.size())
        WlDrawRuns(canvas, fonts, ColourInk, bar.x + left + width, baseline, &ellipsis, 1);
    const BoxRect &close = frame.close;
    // One line shorter than the button, so the bar's bottom line stays visible.
    WlFill(canvas, closeHovered ? ColourFaceHovered : ColourFace, {close.x, close.y, close.width, close.height - line});
    // The cross of the close button: a multiplication sign, centred.
    const char32_t cross = U'\u00D7';
    const int crossWidth = WlGlyphFor(fonts, cross).advance;
    WlDrawRuns(canvas, fonts, ColourInk, close.x + (close.width - crossWidth) / 2, baseline, &cross, 1);
}
