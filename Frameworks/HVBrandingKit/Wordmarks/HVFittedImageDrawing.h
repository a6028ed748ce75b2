#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/ResampledImageCache.h"

namespace platform {
class GraphicsContext;
class Image;
} // namespace platform

namespace hv {

// An image a view draws fitted into its bounds each time it draws (a glass
// wordmark over animated water is drawn 30 times a second). The image is
// kept as a copy resampled to the device pixels it covers, so the large
// artwork is filtered down once per size instead of on every frame; a copy
// gives the pixels resampling anew would. [main thread]
class HV_EXPORT HVFittedImageDrawing {
public:
    // `image` scaled to fit `rect` with its aspect kept, centred, with high
    // interpolation quality.
    void draw(platform::GraphicsContext& context, const platform::Image& image, const platform::Rect& rect);

    // The copies kept (tests).
    std::size_t keptCopies() const { return m_copies.size(); }

private:
    // The current copy and the one before (a view moved between two screens).
    platform::ResampledImageCache m_copies { 2 };
};

} // namespace hv
