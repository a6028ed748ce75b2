#pragma once

#include "HVCoreScreenSaver/Runtime/HVFrame.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"

#include <cstdint>

namespace hv {

// What a saver view drives: every renderer implements it. The view keeps its
// renderers by shared pointer for its own lifetime. [main thread]
class HV_EXPORT HVSaverRenderer {
public:
    virtual ~HVSaverRenderer() = default;

    // The rate at which the renderer wants to advance frames. May be any
    // value and may change after a settings change; callers treat a rate
    // below 2 as 1.
    virtual std::int64_t framesPerSecond() const = 0;

    // Draws one frame into `in` of the current graphics context. The caller
    // has already filled the rectangle with opaque black, unless the
    // renderer paints every pixel itself.
    virtual void render(platform::Rect in, const HVFrame& frame) = 0;

    // Whether render() into `in` gives every pixel of it a value of its own
    // (opaque), so the black fill underneath would only be painted over. A
    // renderer that keeps its picture can then leave a frame that still
    // holds its previous copy as it is, apart from what changed.
    virtual bool paintsEveryPixel(platform::Rect in) const { return false; }

    // Forgets whatever was accumulated between frames, so the next frame
    // starts afresh.
    virtual void reset() = 0;
};

} // namespace hv
