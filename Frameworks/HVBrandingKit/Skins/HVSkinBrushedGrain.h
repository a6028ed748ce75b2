#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Path.h"
#include "Platform/UI/View.h"

namespace hv {

// The brushed-metal grain: short white highlights and black shadows along
// evenly spaced lines, the same every time for a size and scale (at most 768
// of each, whatever the height). It takes no clicks and is hidden from
// accessibility. [main thread]
class HV_EXPORT HVSkinBrushedGrain : public platform::View {
public:
    static constexpr int maximumLines = 768;

    struct Strokes {
        platform::Path highlights;
        platform::Path shadows;
        int lines = 0;
        double lineWidth = 0;
    };

    HVSkinBrushedGrain(double scale, bool light, platform::Rect frame = {});

    // The strokes of a canvas `size` points at `scale`, in y-down canvas
    // units: none when a side is not a positive finite number; a scale that
    // is not finite counts as 1.
    static Strokes strokes(platform::Size size, double scale);
    // Strokes the grain over `area` of `context`.
    static void draw(platform::GraphicsContext& context, const platform::Rect& area, double scale, bool light);

    void drawRect(platform::Rect dirtyRect) override;

private:
    double m_scale;
    bool m_light;
};

} // namespace hv
