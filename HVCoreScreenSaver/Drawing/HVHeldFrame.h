#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/DamageRegion.h"
#include "Platform/Graphics/Geometry.h"

#include <optional>
#include <vector>

namespace platform {
class BitmapContext;
}

namespace hv {

// What a renderer that repaints only what changed remembers of the frame
// bitmap it last drew: the bitmap's history just after that drawing, and
// the rectangle and transform it drew under. A window that draws straight
// into its surface hands back the same pixels next frame, with only a clear
// held back; such a frame needs only what changed since painted again.
// [main thread]
class HV_EXPORT HVHeldFrame {
public:
    // Whether `frame` still holds every pixel as this renderer left it after
    // drawing `rect` of it: the same rectangle under the same transform,
    // covering the whole bitmap, and nothing drawn since but a held-back
    // clear of the whole bitmap, which is then dropped since the caller
    // repaints what changed over the pixels it keeps.
    bool holds(platform::BitmapContext& frame, platform::Rect rect) const;
    // Like holds(), for a renderer that also repaints what was drawn over
    // its pixels since: those pixels as rectangles in user space (none when
    // nothing was), or nothing when the frame does not hold the last drawing.
    std::optional<std::vector<platform::Rect>> drawnOver(platform::BitmapContext& frame, platform::Rect rect) const;
    // The same as drawnOver(), as the frame's own top-down pixels, for a
    // renderer that copies its picture pixel for pixel.
    std::optional<platform::DamageRegion> drawnOverPixels(platform::BitmapContext& frame, platform::Rect rect) const;
    // Device pixels of a frame back to user space, under a transform that
    // only scales, flips and moves (as every held frame's does).
    static platform::Rect userRect(const platform::PixelRect& pixels, const platform::AffineTransform& toDevice);
    // Remembers `frame` as it is now, just after drawing `rect` of it.
    void remember(const platform::BitmapContext& frame, platform::Rect rect);
    void forget() { m_last.reset(); }

private:
    // The same rectangle under the same transform, covering the whole bitmap.
    bool drawsAsLastTime(const platform::BitmapContext& frame, platform::Rect rect) const;

    struct Last {
        platform::DamageMark mark;
        platform::AffineTransform transform;
        platform::Rect rect;
    };
    std::optional<Last> m_last;
};

} // namespace hv
