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
// the one before. The bitmap has one pixel per point and starts opaque black,
// so drawing it covers the whole frame. The effect keeps what the picture was
// started for and how far it has painted; when that no longer matches the
// frame asked for (another cycle, seed or size, or an earlier frame) it
// starts the picture again. A cache: dropping it loses nothing. [main thread]
class HV_EXPORT HVCyclePicture {
public:
    // Neither side of a picture may exceed this many points; larger frames
    // are drawn without a kept picture.
    static constexpr double largestSide = 8192;

    HVCyclePicture();
    ~HVCyclePicture();
    HVCyclePicture(HVCyclePicture&&) noexcept;
    HVCyclePicture& operator=(HVCyclePicture&&) noexcept;

    // Whether a picture of `size` can be kept: both sides at most largestSide.
    static bool fits(platform::Size size);
    // A fresh black picture for `size` (sides rounded up to whole pixels).
    // False, and no picture, when it does not fit or cannot be made.
    bool start(platform::Size size);
    void clear();
    bool exists() const { return m_bitmap != nullptr; }

    // Where to paint: y-up points with the origin at the picture's lower-left
    // corner, the picture's size in points as given to start(). Only while
    // the picture exists.
    platform::GraphicsContext& canvas();
    platform::Rect area() const { return { { 0, 0 }, m_size }; }

    // Draws the picture over `rect` of `target`.
    void drawInto(platform::GraphicsContext& target, platform::Rect rect) const;

private:
    std::unique_ptr<platform::BitmapContext> m_bitmap;
    platform::Size m_size;
};

} // namespace hv
