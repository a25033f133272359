#include "x11_paint.h"

#include <X11/Xutil.h>

#include <vector>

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
    XRenderPictFormat *a8 = XRenderFindStandardFormat(display, PictStandardA8);
    if (a8 == nullptr)
        return;
    const Pixmap maskPixmap = XCreatePixmap(display, canvas, width, height, 8);
    XImage *image = XCreateImage(display, nullptr, 8, ZPixmap, 0, reinterpret_cast<char *>(coverage.data()), width,
                                 height, 8, int(width));
    if (image != nullptr) {
        const GC gc = XCreateGC(display, maskPixmap, 0, nullptr);
        XPutImage(display, maskPixmap, gc, image, 0, 0, 0, 0, width, height);
        XFreeGC(display, gc);
        image->data = nullptr; // the vector owns the bytes
        XDestroyImage(image);
        const Picture mask = XRenderCreatePicture(display, maskPixmap, a8, 0, nullptr);
        const XRenderColor fill = {static_cast<unsigned short>(colour.r * 257),
                                   static_cast<unsigned short>(colour.g * 257),
                                   static_cast<unsigned short>(colour.b * 257), 0xffff};
        const Picture source = XRenderCreateSolidFill(display, &fill);
        XRenderComposite(display, PictOpOver, source, mask, target, 0, 0, 0, 0, place.x, place.y, width, height);
        XRenderFreePicture(display, source);
        XRenderFreePicture(display, mask);
    }
    XFreePixmap(display, maskPixmap);
}

void PaintButton(Display *display, Drawable canvas, Picture target, const BoxRect &place, const ButtonState &state,
                 double scale)
{
    const ButtonShape shape = ShapeOfButton(scale);
    const ButtonLook look = LookOfButton(state);
    if (state.focused) {
        const int gap = shape.ringGap, out = shape.ringGap + shape.ringWidth;
        PaintRounded(display, canvas, target, lookFocusRing,
                     {place.x - out, place.y - out, place.width + 2 * out, place.height + 2 * out}, shape.radius + out);
        PaintRounded(display, canvas, target, lookBackground,
                     {place.x - gap, place.y - gap, place.width + 2 * gap, place.height + 2 * gap},
                     shape.radius + gap);
    }
    PaintRounded(display, canvas, target, look.edge, place, shape.radius);
    const int e = shape.edge;
    PaintRounded(display, canvas, target, look.face, {place.x + e, place.y + e, place.width - 2 * e, place.height - 2 * e},
                 shape.radius - e);
}
