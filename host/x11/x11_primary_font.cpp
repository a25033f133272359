/*
 * Finds the dpi and opens the box's sans font. OpenPrimaryFont builds a fontconfig pattern, has
 * the configuration and Xft's defaults complete it, and opens the best match.
 */
#include "x11_primary_font.h"

#include <cstdlib>

#include "x11_client.h"

namespace {

const double BoxPointSize = 10;

} // namespace

double ScreenDpi(Display *display)
{
    const char *value = lib::XGetDefault(display, "Xft", "dpi");
    const double dpi = value ? std::atof(value) : 0;
    // A missing or unreadable value counts as 0 and, like 1000, falls outside the range and gives
    // 96.
    return dpi >= 48 && dpi <= 480 ? dpi : 96;
}

bool ScreenBlends(Display *display, int screen)
{
    return DefaultVisual(display, screen)->c_class == TrueColor;
}

XftFont *OpenPrimaryFont(Display *display, int screen, double dpi, FcPattern *&request)
{
    request = FcPatternCreate();
    if (request == nullptr)
        return nullptr;
    FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8 *>("sans-serif"));
    FcPatternAddDouble(request, FC_SIZE, BoxPointSize);
    FcPatternAddDouble(request, FC_DPI, dpi);
    // Set before XftDefaultSubstitute, which fills in only what the pattern lacks.
    if (!ScreenBlends(display, screen)) {
        FcPatternAddBool(request, XFT_RENDER, FcFalse);
        FcPatternAddBool(request, FC_ANTIALIAS, FcFalse);
    }
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    lib::XftDefaultSubstitute(display, screen, request);
    FcResult result;
    FcPattern *match = FcFontMatch(nullptr, request, &result);
    XftFont *font = match ? lib::XftFontOpenPattern(display, match) : nullptr;
    // An opened font takes over match, so it is destroyed here only on failure.
    if (font == nullptr) {
        if (match)
            FcPatternDestroy(match);
        FcPatternDestroy(request);
        request = nullptr;
    }
    return font;
}
