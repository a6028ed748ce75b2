#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"

#include <memory>

namespace platform {
class BitmapContext;
class GraphicsContext;
}

namespace hv {

// A picture an effect builds up over one cycle in an offscreen bitmap and
// draws into every frame, so that a frame paints only what became due since
// the one before. The bitmap has the pixel density of the context it is
// drawn into (so a display of two pixels per point gets a sharp picture) and
// starts opaque black, so drawing it covers the whole frame. The effect keeps
// what the picture was started for, the scale included, and how far it has
// painted; when that no longer matches the frame asked for (another cycle,
// seed, size or scale, or an earlier frame) it starts the picture again. A
// cache: dropping it loses nothing. [main thread]
class HV_EXPORT HVCyclePicture {
public:
    // Neither side of a picture may exceed this many pixels; larger frames
    // are drawn without a kept picture.
    static constexpr double largestSide = 8192;

    HVCyclePicture();
    ~HVCyclePicture();
    HVCyclePicture(HVCyclePicture&&) noexcept;
    HVCyclePicture& operator=(HVCyclePicture&&) noexcept;

    // The pixels per point of a picture drawn into `target`: its backing
    // scale, 1 when there is no context.
    static double scaleFor(const platform::GraphicsContext* target);
    // Whether a picture of `size` points at `scale` pixels per point can be
    // kept: a positive finite scale, both sides at most largestSide pixels.
    static bool fits(platform::Size size, double scale);
    // A fresh black picture for `size` points at `scale` (sides rounded up
    // to whole pixels). False, and no picture, when it does not fit or
    // cannot be made.
    bool start(platform::Size size, double scale);
    void clear();
    bool exists() const { return m_bitmap != nullptr; }

    // Where to paint: y-up points with the origin at the picture's lower-left
    // corner, the picture's size in points as given to start(). Only while
    // the picture exists.
    platform::GraphicsContext& canvas();
    platform::Rect area() const { return { { 0, 0 }, m_size }; }

    // Draws the picture over `rect` of `target`, pixel for pixel: a bitmap a
    // fraction of a pixel larger than the picture is cut to `rect`, not
    // shrunk into it.
    void drawInto(platform::GraphicsContext& target, platform::Rect rect) const;

private:
    std::unique_ptr<platform::BitmapContext> m_bitmap;
    platform::Size m_size;
};

} // namespace hv
