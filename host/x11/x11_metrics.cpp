/*
 * Sums glyph advances into a label's width and hands that measure, with the primary font's line
 * height, to MeasureDialog.
 */
#include "x11_metrics.h"

int MeasureLabel(BoxFonts &fonts, const std::u32string &label)
{
    int width = 0;
    for (char32_t ch : label)
        width += GlyphFor(fonts, ch).advance;
    return width;
}

namespace {

int LabelWidth(const std::u32string &label, void *fonts)
{
    return MeasureLabel(*static_cast<BoxFonts *>(fonts), label);
}

} // namespace

BoxMetrics MeasureBox(BoxFonts &fonts, const BoxRect &monitor, double dpi, BoxButtons buttons,
                      const BoxLabels &labels)
{
    XftFont *primary = fonts.fonts[0];
    // The scale is 1 at 96 dpi and 1.5 at 144.
    return MeasureDialog(dpi / 96, primary->ascent + primary->descent, buttons, labels, LabelWidth, &fonts, monitor);
}
