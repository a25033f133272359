#include "x11_metrics.h"

int MeasureLabel(BoxFonts &fonts, const std::u32string &label)
{
    int width = 0;
    for (char32_t ch : label)
        width += GlyphFor(fonts, ch).advance;
    return width;
}

BoxMetrics MeasureBox(BoxFonts &fonts, const BoxRect &monitor, double dpi, BoxButtons buttons,
                      const BoxLabels &labels)
{
    XftFont *primary = fonts.fonts[0];
    BoxMetrics metrics;
    metrics.scale = dpi / 96;
    metrics.lineHeight = primary->ascent + primary->descent;
    metrics.buttons = buttons;
    metrics.labelWidths[0] = metrics.labelWidths[1] = 0;
    for (int i = 0; i < BoxButtonCount(buttons) && i < labels.count; ++i)
        metrics.labelWidths[i] = MeasureLabel(fonts, labels.labels[i].text);
    metrics.screen = monitor;
    metrics.mirrored = labels.rightToLeft;
    return metrics;
}
