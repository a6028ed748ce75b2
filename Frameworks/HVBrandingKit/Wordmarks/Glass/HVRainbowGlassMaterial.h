#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVGlassBubble.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassPalette.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <vector>

namespace hv {

// The four layers of a glass glyph, painted in this order over the glyph's
// box `rect` (design units, y growing downward) into a context the caller
// has already clipped to the part of the glyph to paint. Plain source-over
// drawing; no layer changes the blend mode, caps or joins. [main thread]
struct HV_EXPORT HVRainbowGlassMaterial {
    HVRainbowGlassMaterial() = delete;

    static void drawRim(platform::GraphicsContext& context, const HVRainbowGlassPalette& palette, const platform::Rect& rect);
    static void drawColor(platform::GraphicsContext& context, const HVRainbowGlassPalette& palette, const platform::Rect& rect);
    static void drawSheen(platform::GraphicsContext& context, bool ice, const platform::Rect& rect);
    static void drawBubbles(platform::GraphicsContext& context, const std::vector<HVGlassBubble>& bubbles, const platform::Rect& rect);
};

} // namespace hv
