// The functions of Xlib and of its shape extension (libXext) the platform
// calls, opened on first use (see Platform/Loader/LazyLibrary.h): only a
// window shown on an X server (SDL has loaded Xlib by then) or an overlay
// window needs them, and a program that puts neither on a display never
// loads them. Without the libraries, opening an overlay's display fails and
// no overlay is made.
#include "Platform/Loader/LazyLibrary.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace {
platform::LazyLibrary libX11("libX11.so.6");
platform::LazyLibrary libXext("libXext.so.6");
}

HV_LAZY_FUNCTION(libX11, 0, Status, XGetWindowAttributes, (Display * display, ::Window window, XWindowAttributes* attributes), (display, window, attributes))
HV_LAZY_FUNCTION(libX11, 0, int, XSelectInput, (Display * display, ::Window window, long mask), (display, window, mask))
HV_LAZY_FUNCTION(libX11, nullptr, Display*, XOpenDisplay, (const char* name), (name))
HV_LAZY_FUNCTION(libX11, 0, int, XCloseDisplay, (Display * display), (display))
HV_LAZY_FUNCTION(libX11, 0, int, XFlush, (Display * display), (display))
HV_LAZY_FUNCTION(libX11, 0, int, XSync, (Display * display, Bool discard), (display, discard))
HV_LAZY_FUNCTION(libX11, 0, int, XEventsQueued, (Display * display, int mode), (display, mode))
HV_LAZY_FUNCTION(libX11, 0, int, XNextEvent, (Display * display, XEvent* event), (display, event))
HV_LAZY_FUNCTION(libX11, 0, int, XFree, (void* data), (data))
HV_LAZY_FUNCTION(libX11, None, Atom, XInternAtom, (Display * display, const char* name, Bool onlyIfExists), (display, name, onlyIfExists))
HV_LAZY_FUNCTION(libX11, None, ::Window, XGetSelectionOwner, (Display * display, Atom selection), (display, selection))
HV_LAZY_FUNCTION(libX11, nullptr, XPixmapFormatValues*, XListPixmapFormats, (Display * display, int* count), (display, count))
HV_LAZY_FUNCTION(libX11, 0, Status, XMatchVisualInfo, (Display * display, int screen, int depth, int visualClass, XVisualInfo* info),
    (display, screen, depth, visualClass, info))
HV_LAZY_FUNCTION(libX11, None, Colormap, XCreateColormap, (Display * display, ::Window window, Visual* visual, int alloc), (display, window, visual, alloc))
HV_LAZY_FUNCTION(libX11, 0, int, XFreeColormap, (Display * display, Colormap colormap), (display, colormap))
HV_LAZY_FUNCTION(libX11, None, ::Window, XCreateWindow,
    (Display * display, ::Window parent, int x, int y, unsigned width, unsigned height, unsigned border, int depth, unsigned windowClass, Visual* visual,
        unsigned long mask, XSetWindowAttributes* attributes),
    (display, parent, x, y, width, height, border, depth, windowClass, visual, mask, attributes))
HV_LAZY_FUNCTION(libX11, 0, int, XDestroyWindow, (Display * display, ::Window window), (display, window))
HV_LAZY_FUNCTION(libX11, 0, int, XMapRaised, (Display * display, ::Window window), (display, window))
HV_LAZY_FUNCTION(libX11, 0, int, XUnmapWindow, (Display * display, ::Window window), (display, window))
HV_LAZY_FUNCTION(libX11, 0, int, XMoveWindow, (Display * display, ::Window window, int x, int y), (display, window, x, y))
HV_LAZY_FUNCTION(libX11, nullptr, GC, XCreateGC, (Display * display, Drawable drawable, unsigned long mask, XGCValues* values), (display, drawable, mask, values))
HV_LAZY_FUNCTION(libX11, 0, int, XFreeGC, (Display * display, GC gc), (display, gc))
HV_LAZY_FUNCTION(libX11, 0, Status, XInitImage, (XImage * image), (image))
HV_LAZY_FUNCTION(libX11, 0, int, XPutImage,
    (Display * display, Drawable drawable, GC gc, XImage* image, int sourceX, int sourceY, int x, int y, unsigned width, unsigned height),
    (display, drawable, gc, image, sourceX, sourceY, x, y, width, height))
HV_LAZY_FUNCTION(libX11, None, Pixmap, XCreatePixmap, (Display * display, Drawable drawable, unsigned width, unsigned height, unsigned depth),
    (display, drawable, width, height, depth))
HV_LAZY_FUNCTION(libX11, None, Pixmap, XCreateBitmapFromData, (Display * display, Drawable drawable, const char* data, unsigned width, unsigned height),
    (display, drawable, data, width, height))
HV_LAZY_FUNCTION(libX11, 0, int, XFreePixmap, (Display * display, Pixmap pixmap), (display, pixmap))
HV_LAZY_FUNCTION(libX11, 0, int, XSetWindowBackgroundPixmap, (Display * display, ::Window window, Pixmap pixmap), (display, window, pixmap))
HV_LAZY_FUNCTION(libX11, 0, int, XClearWindow, (Display * display, ::Window window), (display, window))

HV_LAZY_FUNCTION(libXext, False, Bool, XShapeQueryExtension, (Display * display, int* eventBase, int* errorBase), (display, eventBase, errorBase))
HV_LAZY_FUNCTION(libXext, 0, Status, XShapeQueryVersion, (Display * display, int* major, int* minor), (display, major, minor))
HV_LAZY_FUNCTION(libXext, , void, XShapeCombineRectangles,
    (Display * display, ::Window window, int kind, int x, int y, XRectangle* rectangles, int count, int operation, int ordering),
    (display, window, kind, x, y, rectangles, count, operation, ordering))
HV_LAZY_FUNCTION(libXext, , void, XShapeCombineMask, (Display * display, ::Window window, int kind, int x, int y, Pixmap mask, int operation),
    (display, window, kind, x, y, mask, operation))
