/*
 * Paints a button as filled rounded rectangles laid over one another, from the outermost inwards.
 * PaintButton works out the shapes and colours, and Paint sends each to one of two painters: given
 * a target picture, PaintRounded composites through an 8-bit mask; given None, PaintRoundedPlain
 * fills through a 1-bit clip mask. Both start from the bytes of RoundedCoverage and free the
 * server resources they make before returning. The order of the layers counts, since each covers
 * the middle of the one before.
 */
#include "x11_paint.h"

#include <X11/Xutil.h>

#include <vector>

#include "x11_client.h"

namespace {

// A rectangle with rounded corners, painted through a coverage mask made on
// canvas's screen.
void PaintRounded(Display *display, Drawable canvas, Picture target, const Rgb &colour, const BoxRect &place,
                  int radius)
{
    if (place.width <= 0 || place.height <= 0)
        return;
    // A coverage mask uploaded as an A8 picture: exact anti-aliased corners
    // for a few hundred bytes, where trapezoids would first need the arcs cut
    // into slices.
    std::vector<unsigned char> coverage = RoundedCoverage(place.width, place.height, radius);
    const unsigned width = unsigned(place.width), height = unsigned(place.height);
    XRenderPictFormat *a8 = lib::XRenderFindStandardFormat(display, PictStandardA8);
    if (a8 == nullptr)
        return;
    const Pixmap maskPixmap = lib::XCreatePixmap(display, canvas, width, height, 8);
    // The image only points at the vector's bytes, one a pixel; a pad of 8 bits and width bytes a
    // line say that the rows follow each other without gaps.
    XImage *image = lib::XCreateImage(display, nullptr, 8, ZPixmap, 0, reinterpret_cast<char *>(coverage.data()), width,
                                      height, 8, int(width));
    if (image != nullptr) {
        const GC gc = lib::XCreateGC(display, maskPixmap, 0, nullptr);
        lib::XPutImage(display, maskPixmap, gc, image, 0, 0, 0, 0, width, height);
        lib::XFreeGC(display, gc);
        image->data = nullptr; // the vector owns the bytes
        XDestroyImage(image);
        const Picture mask = lib::XRenderCreatePicture(display, maskPixmap, a8, 0, nullptr);
        // XRender's channels have 16 bits: times 257 takes 0 to 0, 128 to 0x8080 and 255 to
        // 0xffff, so full stays full.
        const XRenderColor fill = {static_cast<unsigned short>(colour.r * 257),
                                   static_cast<unsigned short>(colour.g * 257),
                                   static_cast<unsigned short>(colour.b * 257), 0xffff};
        const Picture source = lib::XRenderCreateSolidFill(display, &fill);
        lib::XRenderComposite(display, PictOpOver, source, mask, target, 0, 0, 0, 0, place.x, place.y, width, height);
        lib::XRenderFreePicture(display, source);
        lib::XRenderFreePicture(display, mask);
    }
    lib::XFreePixmap(display, maskPixmap);
}

// The same shape without XRender, for a screen that does not blend: in the
// palette's colour (the colormap's nearest, or black or white), its corners
// cut at half coverage.
void PaintRoundedPlain(Display *display, Drawable canvas, unsigned long pixel, const BoxRect &place, int radius)
{
    if (place.width <= 0 || place.height <= 0)
        return;
    const std::vector<unsigned char> coverage = RoundedCoverage(place.width, place.height, radius);
    const unsigned width = unsigned(place.width), height = unsigned(place.height);
    // One bit a pixel, each row rounded up to whole bytes: 10 pixels take (10 + 7) / 8 = 2.
    const unsigned stride = (width + 7) / 8;
    std::vector<char> bits(std::size_t(stride) * height, 0);
    // The leftmost pixel of a byte goes into its lowest bit: x = 10 sets bit 2 of byte 1 in its
    // row.
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            if (coverage[std::size_t(y) * width + x] >= 128)
                bits[std::size_t(y) * stride + x / 8] = char(bits[std::size_t(y) * stride + x / 8] | (1 << (x % 8)));
    const Pixmap shape = lib::XCreatePixmap(display, canvas, width, height, 1);
    XImage *image = lib::XCreateImage(display, nullptr, 1, XYBitmap, 0, bits.data(), width, height, 8, int(stride));
    if (image != nullptr) {
        // XCreateImage fills in the display's own orders; these say instead how the loop packed
        // the bits. Left alone, a server with the opposite bit order would get each group of
        // pixels mirrored.
        image->byte_order = LSBFirst;
        image->bitmap_bit_order = LSBFirst;
        const GC shapeGc = lib::XCreateGC(display, shape, 0, nullptr);
        // An XYBitmap image puts set bits in the foreground and clear ones in the background. A
        // new GC has 0 and 1 for these, which would turn the mask inside out.
        lib::XSetForeground(display, shapeGc, 1);
        lib::XSetBackground(display, shapeGc, 0);
        lib::XPutImage(display, shape, shapeGc, image, 0, 0, 0, 0, width, height);
        lib::XFreeGC(display, shapeGc);
        image->data = nullptr; // the vector owns the bits
        XDestroyImage(image);
        const GC gc = lib::XCreateGC(display, canvas, 0, nullptr);
        lib::XSetForeground(display, gc, pixel);
        lib::XSetClipMask(display, gc, shape);
        // The clip mask is placed by its origin, not by the rectangle filled; at the default 0, 0
        // it would cut the shape at the canvas's corner.
        lib::XSetClipOrigin(display, gc, place.x, place.y);
        lib::XFillRectangle(display, canvas, gc, place.x, place.y, width, height);
        lib::XFreeGC(display, gc);
    }
    lib::XFreePixmap(display, shape);
}

void Paint(Display *display, Drawable canvas, Picture target, const X11Palette &palette, LookColour colour,
           const BoxRect &place, int radius)
{
    if (target != None)
        PaintRounded(display, canvas, target, RgbOf(colour, palette.scheme), place, radius);
    else
        PaintRoundedPlain(display, canvas, palette.colours[colour].pixel, place, radius);
}

} // namespace

void PaintButton(Display *display, Drawable canvas, Picture target, const BoxRect &place, const ButtonState &state,
                 double scale, const X11Palette &palette)
{
    const ButtonShape shape = ShapeOfButton(scale);
    const ButtonLook look = LookOfButton(state);
    if (state.focused) {
        // With a gap of 2 and a ring of 3, the ring colour reaches 5 pixels beyond place and the
        // background then covers all but the outer 3. The radius grows by the same amounts, which
        // keeps the corners concentric.
        const int gap = shape.ringGap, out = shape.ringGap + shape.ringWidth;
        Paint(display, canvas, target, palette, ColourFocusRing,
              {place.x - out, place.y - out, place.width + 2 * out, place.height + 2 * out}, shape.radius + out);
        Paint(display, canvas, target, palette, ColourBackground,
              {place.x - gap, place.y - gap, place.width + 2 * gap, place.height + 2 * gap}, shape.radius + gap);
    }
    Paint(display, canvas, target, palette, look.edge, place, shape.radius);
    // The edge is what still shows once the smaller face lies on top: at 80 by 24 with e = 1 the
    // face is 78 by 22. A place no wider or higher than 2 * e gets no face, as the painters return
    // on such sizes.
    const int e = shape.edge;
    Paint(display, canvas, target, palette, look.face, {place.x + e, place.y + e, place.width - 2 * e, place.height - 2 * e},
          shape.radius - e);
}
