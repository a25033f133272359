/*
 * Paints plain rectangles, rounded buttons and text onto a pixman canvas that the caller owns.
 * Each LookColour is resolved through one scheme shared by the whole program, so a change of
 * scheme shows only in what is painted afterwards. Text goes character by character from
 * WlGlyphFor, which picks the font, to WlDrawGlyph, which composites the image cached by
 * WlRenderGlyph. Later paint covers earlier paint, so callers work from the back to the front.
 */
#include "wl_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

LookScheme scheme = SchemeLight;

pixman_color_t PixmanColour(LookColour colour)
{
    // Times 257 repeats a byte in both halves of pixman's 16-bit channel: 255 becomes 65535 and
    // 128 becomes 32896. Alpha is full, so nothing needs premultiplying.
    const Rgb rgb = RgbOf(colour, scheme);
    return {uint16_t(rgb.r * 257), uint16_t(rgb.g * 257), uint16_t(rgb.b * 257), 0xffff};
}

// A rectangle with rounded corners, through its coverage mask.
void PaintRounded(pixman_image_t *canvas, LookColour colour, const BoxRect &place, int radius)
{
    // An inset shape, such as a face inside its edge, may have shrunk to nothing.
    if (place.width <= 0 || place.height <= 0)
        return;
    const std::vector<unsigned char> coverage = RoundedCoverage(place.width, place.height, radius);
    pixman_image_t *mask = pixman_image_create_bits(PIXMAN_a8, place.width, place.height, nullptr, 0);
    if (mask == nullptr)
        return;
    unsigned char *bits = reinterpret_cast<unsigned char *>(pixman_image_get_data(mask));
    const int stride = pixman_image_get_stride(mask);
    // Row by row, because the coverage is packed while pixman pads each row to a multiple of four
    // bytes: a width of 30 has a stride of 32.
    for (int y = 0; y < place.height; ++y)
        std::memcpy(bits + long(y) * stride, coverage.data() + std::size_t(y) * std::size_t(place.width),
                    std::size_t(place.width));
    const pixman_color_t fill = PixmanColour(colour);
    pixman_image_t *source = pixman_image_create_solid_fill(&fill);
    // OVER blends the partly covered corner pixels with what the canvas already holds.
    if (source)
        pixman_image_composite32(PIXMAN_OP_OVER, source, mask, canvas, 0, 0, 0, 0, place.x, place.y, place.width,
                                 place.height);
    if (source)
        pixman_image_unref(source);
    pixman_image_unref(mask);
}

} // namespace

void WlUseScheme(LookScheme chosen)
{
    scheme = chosen;
}

void WlFill(pixman_image_t *canvas, LookColour colour, const BoxRect &place)
{
    if (place.width <= 0 || place.height <= 0)
        return;
    const pixman_color_t fill = PixmanColour(colour);
    // pixman wants corners, the far one exclusive: x 10 and width 5 cover 10 to 14.
    const pixman_box32_t box = {place.x, place.y, place.x + place.width, place.y + place.height};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, canvas, &fill, 1, &box);
}

void WlPaintButton(pixman_image_t *canvas, const BoxRect &place, const ButtonState &state, double scale)
{
    const ButtonShape shape = ShapeOfButton(scale);
    const ButtonLook look = LookOfButton(state);
    // The ring is a filled shape with a smaller one in the background colour laid over it, so both
    // must come before the button. With a gap of 2 and a ring of 2, an 80 pixel button gets a ring
    // shape of 88 and a background of 84. The radius grows by the same offset, which keeps the
    // curves parallel.
    if (state.focused) {
        const int gap = shape.ringGap, out = shape.ringGap + shape.ringWidth;
        PaintRounded(canvas, ColourFocusRing,
                     {place.x - out, place.y - out, place.width + 2 * out, place.height + 2 * out},
                     shape.radius + out);
        PaintRounded(canvas, ColourBackground,
                     {place.x - gap, place.y - gap, place.width + 2 * gap, place.height + 2 * gap},
                     shape.radius + gap);
    }
    // The face covers all of this but a border of e pixels.
    PaintRounded(canvas, look.edge, place, shape.radius);
    const int e = shape.edge;
    PaintRounded(canvas, look.face, {place.x + e, place.y + e, place.width - 2 * e, place.height - 2 * e},
                 shape.radius - e);
}

void WlDrawGlyph(pixman_image_t *canvas, WlFonts &fonts, int font, unsigned index, int x, int y, LookColour ink)
{
    const WlGlyphImage &glyph = WlRenderGlyph(fonts, font, index);
    if (glyph.image == nullptr)
        return;
    const int width = pixman_image_get_width(glyph.image), height = pixman_image_get_height(glyph.image);
    // Plain coverage takes the ink as its colour; top counts upwards from the baseline, hence y -
    // top.
    if (pixman_image_get_format(glyph.image) == PIXMAN_a8) {
        const pixman_color_t colour = PixmanColour(ink);
        pixman_image_t *source = pixman_image_create_solid_fill(&colour);
        if (source == nullptr)
            return;
        pixman_image_composite32(PIXMAN_OP_OVER, source, glyph.image, canvas, 0, 0, 0, 0, x + glyph.left,
                                 y - glyph.top, width, height);
        pixman_image_unref(source);
        return;
    }
    // A colour glyph of a fixed size, scaled to the box's: pixman maps each
    // pixel of the canvas back into the glyph.
    const double ratio = fonts.fonts[std::size_t(font)].ratio;
    pixman_transform_t transform;
    // The transform leads from canvas to glyph, so it takes the inverse: at a ratio of 0.25 each
    // canvas pixel steps 4 glyph pixels, and an image 136 wide covers 34.
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(1 / ratio), pixman_double_to_fixed(1 / ratio));
    pixman_image_set_transform(glyph.image, &transform);
    pixman_image_set_filter(glyph.image, ratio < 1 ? PIXMAN_FILTER_GOOD : PIXMAN_FILTER_BILINEAR, nullptr, 0);
    const int left = int(std::lround(glyph.left * ratio)), top = int(std::lround(glyph.top * ratio));
    pixman_image_composite32(PIXMAN_OP_OVER, glyph.image, nullptr, canvas, 0, 0, 0, 0, x + left, y - top,
                             int(std::ceil(width * ratio)), int(std::ceil(height * ratio)));
}

void WlDrawRuns(pixman_image_t *canvas, WlFonts &fonts, LookColour ink, int x, int y, const char32_t *text,
                std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        const WlGlyph glyph = WlGlyphFor(fonts, text[i]);
        // The cache keeps the font but not the index, so that is looked up again; 0 draws the
        // font's missing-glyph shape.
        const unsigned index = FT_Get_Char_Index(fonts.fonts[std::size_t(glyph.font)].face, text[i]);
        WlDrawGlyph(canvas, fonts, glyph.font, index, x, y, ink);
        x += glyph.advance;
    }
}

int WlMeasureLabel(WlFonts &fonts, const std::u32string &text)
{
    // Sums the same whole-pixel advances by which WlDrawRuns moves its pen, so measured and drawn
    // widths agree.
    int width = 0;
    for (char32_t ch : text)
        width += WlGlyphFor(fonts, ch).advance;
    return width;
}

void WlDrawButtonLabel(pixman_image_t *canvas, WlFonts &fonts, LookColour ink, const BoxRect &place,
                       int lineHeight, const BoxLabel &label)
{
    const int x = place.x + (place.width - WlMeasureLabel(fonts, label.text)) / 2;
    const int baseline = place.y + (place.height - lineHeight) / 2 + fonts.ascent;
    WlDrawRuns(canvas, fonts, ink, x, baseline, label.text.data(), label.text.size());
    if (label.mnemonic < 0 || std::size_t(label.mnemonic) >= label.text.size())
        return;
    // The character that answers, as the Windows box marks it.
    const std::size_t at = std::size_t(label.mnemonic);
    // The underline starts after the characters before the mnemonic. Its thickness is a fourteenth
    // of the line height, at least 1: a height of 17 gives 1, 28 gives 2.
    const int before = WlMeasureLabel(fonts, label.text.substr(0, at));
    const int width = WlGlyphFor(fonts, label.text[at]).advance;
    WlFill(canvas, ink,
           {x + before, baseline + std::max(1, fonts.descent / 2), std::max(1, width), std::max(1, lineHeight / 14)});
}
