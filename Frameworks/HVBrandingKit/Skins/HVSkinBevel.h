#pragma once

#include "Frameworks/HVBrandingKit/Skins/HVSkinStyle.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

namespace hv {

// A square bevel ring: the style's bevel gradient, lit from the top-leading
// corner, and a thin black ring, with a focus ring when focused or when
// contrast is increased. It takes no clicks and is hidden from
// accessibility. [main thread]
class HV_EXPORT HVSkinBevel : public platform::View {
public:
    HVSkinBevel(HVSkinStyle style, double width, bool focused, platform::Rect frame = {});

    const HVSkinStyle& style() const { return m_style; }
    double width() const { return m_width; }
    bool focused() const { return m_focused; }

    static void draw(platform::GraphicsContext& context, const platform::Rect& area, const HVSkinStyle& style, double width, bool focused,
        platform::LayoutDirection direction);
    void drawRect(platform::Rect dirtyRect) override;

private:
    HVSkinStyle m_style;
    double m_width;
    bool m_focused;
};

} // namespace hv
