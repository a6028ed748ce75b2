#pragma once

// Internal to the platform layer: only the cairo context and the text module
// include this header. Never include it from a public header.

#include <cairo.h>

namespace platform {

// What GraphicsContext::backend() hands to the text module.
// When returned, `cairo` is set up for drawing in the context's current state:
// its matrix maps the context's y-up user space (current transform included)
// to the bitmap, its clip is the context's rectangular/path clip, operator and
// antialiasing follow the state. Text must flip itself upright locally
// (cairo_scale(1, -1) about its baseline) because user space is y-up.
// A clip made with clipToStrokedPath is not applied to drawing done this way.
// The pointer stays valid until the next call on the context.
struct CairoSurfaceAccess {
    cairo_t* cairo = nullptr;
    double pixelScale = 1;   // device pixels per point
    double alpha = 1;        // the state's global alpha, to multiply into colours
};

} // namespace platform
