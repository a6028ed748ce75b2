#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

namespace platform {
class GraphicsContext;
}

namespace hv {

// The aurora standing still: three soft diagonal ribbons of the six rainbow
// colours, a wide glow and a sharp core each, on nothing (what lies behind
// shows through). It depends only on its size and appearance. It takes no
// clicks and is hidden from accessibility. [main thread]
class HV_EXPORT HVSkinAuroraStill : public platform::View {
public:
    explicit HVSkinAuroraStill(bool light, platform::Rect frame = {});

    bool light() const { return m_light; }
    void setLight(bool light);

    // The picture in `area` of `context`.
    static void draw(platform::GraphicsContext& context, const platform::Rect& area, bool light);

    void drawRect(platform::Rect dirtyRect) override;

private:
    bool m_light;
};

} // namespace hv
