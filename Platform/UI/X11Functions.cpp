// The functions of Xlib the platform calls, opened on first use (see
// Platform/Loader/LazyLibrary.h): only a window shown on an X server needs
// them, and SDL has loaded the library by then.
#include "Platform/Loader/LazyLibrary.h"

#include <X11/Xlib.h>

namespace {
platform::LazyLibrary libX11("libX11.so.6");
}

HV_LAZY_FUNCTION(libX11, 0, Status, XGetWindowAttributes, (Display * display, Window window, XWindowAttributes* attributes), (display, window, attributes))
HV_LAZY_FUNCTION(libX11, 0, int, XSelectInput, (Display * display, Window window, long mask), (display, window, mask))
