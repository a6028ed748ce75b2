// The functions of Xlib, of its shape and shared-memory extensions (libXext)
// and of its monitor list (libXrandr) the platform calls, opened on first use
// (see Platform/Loader/LazyLibrary.h): only a window shown on an X server or
// an overlay window needs them, and a program that puts neither on a display
// never loads them. Without the libraries, opening a display fails and no
// such window is made; without libXrandr every window is on screen 0.
#include "Platform/Loader/LazyLibrary.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>

namespace {
// The name carries the library's major version because that is the file a plain runtime
// installation has; the unversioned name usually comes with development packages only. Everything
// in the presenter starts from this library: when XOpenDisplay gives its nullptr,
// X11PresenterWindow::make returns no window and makes no further X call. Macros such as
// DefaultScreen and RootWindow read the Display structure directly, and XDestroyImage calls
// through a pointer kept in the image, so none of them needs an entry below.
platform::LazyLibrary libX11("libX11.so.6");
// Holds the client side of two separate extensions, window shapes and shared-memory images. A
// server may lack either one even when the library is there, so callers ask the query function
// first. For the presenter, False from XShmQueryExtension leaves its sharedMemory flag false, and
// frames then travel over the connection with XPutImage, which needs libX11 alone. The images and
// displays passed to these functions are the same structures libX11 uses.
platform::LazyLibrary libXext("libXext.so.6");
// Used for the monitor list alone. A null list from XRRGetMonitors makes the presenter's
// screenNumber() answer 0 before it reaches XRRFreeMonitors, so the two functions are needed
// together or not at all. A list that was returned belongs to the caller and goes back through
// XRRFreeMonitors, not XFree.
platform::LazyLibrary libXrandr("libXrandr.so.2");
}

// Each entry names its library, the value a call gives when the library cannot be had, the return
// type, the function, its typed parameters and the same parameters as bare names to pass on. Both
// lists must keep the same order. The fallback has to read as failure to callers: 0 for a Status,
// None for an identifier, nullptr for a pointer. XGetWindowProperty is the exception to 0, since
// Success is itself 0 and its callers would then trust outputs nobody wrote; it gives 1. Functions
// returning void leave the place empty.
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
HV_LAZY_FUNCTION(libX11, 0, int, XPending, (Display * display), (display))
HV_LAZY_FUNCTION(libX11, 0, int, XStoreName, (Display * display, ::Window window, const char* name), (display, window, name))
HV_LAZY_FUNCTION(libX11, 0, int, XChangeProperty,
    (Display * display, ::Window window, Atom property, Atom type, int format, int mode, const unsigned char* data, int count),
    (display, window, property, type, format, mode, data, count))
HV_LAZY_FUNCTION(libX11, 1, int, XGetWindowProperty,
    (Display * display, ::Window window, Atom property, long offset, long length, Bool remove, Atom requested, Atom* type, int* format,
        unsigned long* count, unsigned long* after, unsigned char** data),
    (display, window, property, offset, length, remove, requested, type, format, count, after, data))
HV_LAZY_FUNCTION(libX11, 0, Status, XSetWMProtocols, (Display * display, ::Window window, Atom* protocols, int count), (display, window, protocols, count))
HV_LAZY_FUNCTION(libX11, , void, XSetWMNormalHints, (Display * display, ::Window window, XSizeHints* hints), (display, window, hints))
HV_LAZY_FUNCTION(libX11, NoSymbol, KeySym, XLookupKeysym, (XKeyEvent * event, int index), (event, index))
HV_LAZY_FUNCTION(libX11, 0, int, XRefreshKeyboardMapping, (XMappingEvent * event), (event))
HV_LAZY_FUNCTION(libX11, 0, int, XLookupString, (XKeyEvent * event, char* buffer, int size, KeySym* keysym, XComposeStatus* status),
    (event, buffer, size, keysym, status))
HV_LAZY_FUNCTION(libX11, False, Bool, XTranslateCoordinates,
    (Display * display, ::Window from, ::Window to, int x, int y, int* toX, int* toY, ::Window* child), (display, from, to, x, y, toX, toY, child))
HV_LAZY_FUNCTION(libX11, False, Bool, XQueryPointer,
    (Display * display, ::Window window, ::Window* root, ::Window* child, int* rootX, int* rootY, int* x, int* y, unsigned* buttons),
    (display, window, root, child, rootX, rootY, x, y, buttons))
HV_LAZY_FUNCTION(libX11, nullptr, XErrorHandler, XSetErrorHandler, (XErrorHandler handler), (handler))
HV_LAZY_FUNCTION(libX11, 0, int, XResizeWindow, (Display * display, ::Window window, unsigned width, unsigned height), (display, window, width, height))
HV_LAZY_FUNCTION(libX11, None, Cursor, XCreateFontCursor, (Display * display, unsigned shape), (display, shape))
HV_LAZY_FUNCTION(libX11, 0, int, XDefineCursor, (Display * display, ::Window window, Cursor cursor), (display, window, cursor))
HV_LAZY_FUNCTION(libX11, 0, int, XFreeCursor, (Display * display, Cursor cursor), (display, cursor))

HV_LAZY_FUNCTION(libXext, False, Bool, XShapeQueryExtension, (Display * display, int* eventBase, int* errorBase), (display, eventBase, errorBase))
HV_LAZY_FUNCTION(libXext, 0, Status, XShapeQueryVersion, (Display * display, int* major, int* minor), (display, major, minor))
HV_LAZY_FUNCTION(libXext, , void, XShapeCombineRectangles,
    (Display * display, ::Window window, int kind, int x, int y, XRectangle* rectangles, int count, int operation, int ordering),
    (display, window, kind, x, y, rectangles, count, operation, ordering))
HV_LAZY_FUNCTION(libXext, , void, XShapeCombineMask, (Display * display, ::Window window, int kind, int x, int y, Pixmap mask, int operation),
    (display, window, kind, x, y, mask, operation))

HV_LAZY_FUNCTION(libXext, False, Bool, XShmQueryExtension, (Display * display), (display))
HV_LAZY_FUNCTION(libXext, False, Bool, XShmQueryVersion, (Display * display, int* major, int* minor, Bool* pixmaps), (display, major, minor, pixmaps))
HV_LAZY_FUNCTION(libXext, nullptr, XImage*, XShmCreateImage,
    (Display * display, Visual* visual, unsigned depth, int format, char* data, XShmSegmentInfo* segment, unsigned width, unsigned height),
    (display, visual, depth, format, data, segment, width, height))
HV_LAZY_FUNCTION(libXext, False, Bool, XShmAttach, (Display * display, XShmSegmentInfo* segment), (display, segment))
HV_LAZY_FUNCTION(libXext, False, Bool, XShmDetach, (Display * display, XShmSegmentInfo* segment), (display, segment))
HV_LAZY_FUNCTION(libXext, False, Bool, XShmPutImage,
    (Display * display, Drawable drawable, GC gc, XImage* image, int sourceX, int sourceY, int x, int y, unsigned width, unsigned height, Bool sendEvent),
    (display, drawable, gc, image, sourceX, sourceY, x, y, width, height, sendEvent))

HV_LAZY_FUNCTION(libXrandr, nullptr, XRRMonitorInfo*, XRRGetMonitors, (Display * display, ::Window window, Bool active, int* count),
    (display, window, active, count))
HV_LAZY_FUNCTION(libXrandr, , void, XRRFreeMonitors, (XRRMonitorInfo * monitors), (monitors))
