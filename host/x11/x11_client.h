/*
 * Turns three lists of function names into the pointers through which the box calls X. Each list
 * takes a macro F and applies it to its names: here to declare them in namespace lib, in
 * x11_client.cpp to define them and then to look them up, so the three uses cannot drift apart.
 * LoadXClient must have returned true before the first call through lib::, and callers write
 * lib::XFlush, as a plain XFlush would need libX11 at link time again. Macros such as RootWindow
 * and ConnectionNumber need no pointer: they read the Display structure directly.
 */
#pragma once

// Xlib, XRender and Xft, loaded by the box on the path that connects to an
// X display rather than by the loader before main: a box on Wayland or in
// the terminal never maps them (with what they bring: libxcb, libXau,
// libXdmcp, libbsd, libmd). Only declarations come from their headers; the
// package depends on them all the same.

#include <X11/XKBlib.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

#include "loaded_library.h"

// A function of libX11 that is called through lib:: has to stand here under its exported name:
// F(XFlush) becomes lib::XFlush. A name the installed library lacks makes LoadXClient false, which
// costs the whole X box and not just that call, so add only what libX11.so.6 is sure to have.
// XkbKeycodeToKeysym belongs here because libX11 exports it, though XKBlib.h declares it.
// XCreateImage has no XDestroyImage beside it: Xutil.h makes that a macro which calls through the
// image itself. A backslash ends each line but the last, so no // comment can go between the
// names.
#define XLIB_FUNCTIONS(F)                                                                                              \
    F(XAllocSizeHints)                                                                                                 \
    F(XAllocWMHints)                                                                                                   \
    F(XChangeProperty)                                                                                                 \
    F(XCloseDisplay)                                                                                                   \
    F(XConvertSelection)                                                                                               \
    F(XCopyArea)                                                                                                       \
    F(XCreateGC)                                                                                                       \
    F(XCreateImage)                                                                                                    \
    F(XCreatePixmap)                                                                                                   \
    F(XCreateWindow)                                                                                                   \
    F(XDestroyWindow)                                                                                                  \
    F(XExtendedMaxRequestSize)                                                                                         \
    F(XFillRectangle)                                                                                                  \
    F(XFlush)                                                                                                          \
    F(XFree)                                                                                                           \
    F(XFreeGC)                                                                                                         \
    F(XFreePixmap)                                                                                                     \
    F(XGetDefault)                                                                                                     \
    F(XGetSelectionOwner)                                                                                              \
    F(XGetWindowAttributes)                                                                                            \
    F(XGetWindowProperty)                                                                                              \
    F(XInternAtom)                                                                                                     \
    F(XInternAtoms)                                                                                                    \
    F(XKeysymToString)                                                                                                 \
    F(XkbKeycodeToKeysym)                                                                                              \
    F(XLookupString)                                                                                                   \
    F(XMapWindow)                                                                                                      \
    F(XMaxRequestSize)                                                                                                 \
    F(XNextEvent)                                                                                                      \
    F(XOpenDisplay)                                                                                                    \
    F(XPending)                                                                                                        \
    F(XPutImage)                                                                                                       \
    F(XQueryExtension)                                                                                                 \
    F(XQueryPointer)                                                                                                   \
    F(XQueryTree)                                                                                                      \
    F(XRaiseWindow)                                                                                                    \
    F(XRefreshKeyboardMapping)                                                                                         \
    F(XSendEvent)                                                                                                      \
    F(XSetBackground)                                                                                                  \
    F(XSetClassHint)                                                                                                   \
    F(XSetClipMask)                                                                                                    \
    F(XSetClipOrigin)                                                                                                  \
    F(XSetErrorHandler)                                                                                                \
    F(XSetForeground)                                                                                                  \
    F(XSetIOErrorHandler)                                                                                              \
    F(XSetInputFocus)                                                                                                  \
    F(XSetSelectionOwner)                                                                                              \
    F(XSetTransientForHint)                                                                                            \
    F(XSetWMHints)                                                                                                     \
    F(XSetWMNormalHints)                                                                                               \
    F(XSetWMProtocols)                                                                                                 \
    F(XSetWindowBackground)                                                                                            \
    F(XSetWindowBackgroundPixmap)                                                                                      \
    F(XSync)                                                                                                           \
    F(XTranslateCoordinates)

// These requests go into the same Display buffer as Xlib's, so what is blended into the canvas
// reaches the server before the XCopyArea that shows it, with no flush between. A picture from
// XRenderCreatePicture or XRenderCreateSolidFill is a server resource of its own, released with
// XRenderFreePicture; one got from XftDrawPicture belongs to its XftDraw and must not be freed
// that way. XRenderQueryFormats and XRenderFindStandardFormat fail on a server without the RENDER
// extension, so having found the functions here does not mean that the server can blend.
#define XRENDER_FUNCTIONS(F)                                                                                           \
    F(XRenderComposite)                                                                                                \
    F(XRenderCreatePicture)                                                                                            \
    F(XRenderCreateSolidFill)                                                                                          \
    F(XRenderFindStandardFormat)                                                                                       \
    F(XRenderFreePicture)                                                                                              \
    F(XRenderQueryFormats)

// Several of these work in pairs: XftLockFace lends the font's FreeType face until XftUnlockFace,
// XftColorAllocValue is undone by XftColorFree, XftDrawCreate by XftDrawDestroy. XftDrawChange
// points an existing XftDraw at another drawable, which is how Resize in x11_box.cpp moves to the
// new canvas before it frees the old one; a picture taken earlier with XftDrawPicture is stale
// after it and has to be asked for again. XftFontOpenPattern keeps the pattern when it succeeds,
// so the caller destroys it only after a failure. Fontconfig's own functions do not belong here:
// libXft.so.2 uses them but does not export them.
#define XFT_FUNCTIONS(F)                                                                                               \
    F(XftCharExists)                                                                                                   \
    F(XftColorAllocValue)                                                                                              \
    F(XftColorFree)                                                                                                    \
    F(XftDefaultHasRender)                                                                                             \
    F(XftDefaultSubstitute)                                                                                            \
    F(XftDrawChange)                                                                                                   \
    F(XftDrawCreate)                                                                                                   \
    F(XftDrawDestroy)                                                                                                  \
    F(XftDrawDisplay)                                                                                                  \
    F(XftDrawDrawable)                                                                                                 \
    F(XftDrawGlyphSpec)                                                                                                \
    F(XftDrawPicture)                                                                                                  \
    F(XftDrawString32)                                                                                                 \
    F(XftFontClose)                                                                                                    \
    F(XftFontOpenPattern)                                                                                              \
    F(XftGlyphExtents)                                                                                                 \
    F(XftInitFtLibrary)                                                                                                \
    F(XftLockFace)                                                                                                     \
    F(XftTextExtents32)                                                                                                \
    F(XftUnlockFace)

// Each function as found in its library; null until loaded.
namespace lib {
// The namespace keeps these apart from the functions of the same names that the X headers declare
// globally: a pointer XFlush beside the function XFlush would not compile, and a using-directive
// for lib would make plain calls ambiguous. The definitions are in x11_client.cpp alone, as a
// second set would not link. Test LoadXClient's result and not a single pointer: the libraries are
// taken in the order libX11, libXrender, libXft, so when the last is missing, Xlib's pointers may
// be set already. A call through a pointer that is still null ends the process.
XLIB_FUNCTIONS(LOADED_DECLARE)
XRENDER_FUNCTIONS(LOADED_DECLARE)
XFT_FUNCTIONS(LOADED_DECLARE)
} // namespace lib

// Loads the three, on the first call only; whether every library and every
// function was found. Without them there is no X display.
bool LoadXClient();
