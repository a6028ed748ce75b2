#pragma once

#include "Frameworks/HVBrandingKit/Skins/HVSkinMotion.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinStyle.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinWindowBackground.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/View.h"

#include <memory>
#include <optional>

namespace hv {

class HVSkinAuroraView;
class HVSkinWindowDragLayer;

// A skinned panel body filling its frame: a rounded slab, as high as the
// frame less the bottom inset and aligned to the top, filled with the
// finish's gradient from the top-leading corner, with brushed grain on brushed metal and the aurora on
// rainbow finishes (moving only behind the aurora-rainbow finishes, when
// motion is on and reduce motion is off), a hairline border, and the glow
// or the rainbow underglow beneath. A draggable surface moves its window;
// one with no window background takes no clicks. [main thread]
class HV_EXPORT HVSkinSurface : public platform::View {
public:
    HVSkinSurface(HVSkinStyle style, double scale, double cornerRadius, double bottomInset, HVSkinMotion motion,
        HVSkinWindowBackground windowBackground, platform::Rect frame = {});
    ~HVSkinSurface() override;

    const HVSkinStyle& style() const { return m_style; }
    double scale() const { return m_scale; }
    double cornerRadius() const { return m_cornerRadius; }
    double bottomInset() const { return m_bottomInset; }
    const HVSkinMotion& motion() const { return m_motion; }
    const HVSkinWindowBackground& windowBackground() const { return m_windowBackground; }
    // The environment's reduce-motion value, followed while the surface is
    // shown: turning it on stills a moving aurora at once.
    bool reduceMotion() const { return environment().reduceMotion; }

    // The slab in the view's bounds: full width, h = max(0, H − inset × scale), at the top.
    platform::Rect slabRect() const;
    double scaledCornerRadius() const;
    bool showsGrain() const;
    bool showsUnderglow() const;
    // Whether the aurora layer is the moving one (else the still, if any).
    bool animatesAurora() const;
    HVSkinAuroraView* auroraView() const { return m_aurora.get(); }
    HVSkinWindowDragLayer* dragLayer() const { return m_dragLayer.get(); }

    void drawRect(platform::Rect dirtyRect) override;
    void resizeSubviewsWithOldSize(platform::Size oldSize) override;
    void viewEnvironmentDidChange() override;
    View* hitTest(platform::Point pointInSuperview) override;

private:
    void layoutLayers();
    void updateAuroraLayer();
    void drawSlab(platform::GraphicsContext& context, platform::LayoutDirection direction) const;

    HVSkinStyle m_style;
    double m_scale;
    double m_cornerRadius;
    double m_bottomInset;
    HVSkinMotion m_motion;
    HVSkinWindowBackground m_windowBackground;
    // The slab as last drawn, at the context's backing scale: the blurred
    // glow and underglow cost far more than drawing the picture again, and
    // the aurora above the slab redraws 15 times a second. Dropped whenever
    // what it shows changes.
    struct DrawnSlab {
        platform::Size size;
        double backingScale = 0;
        platform::LayoutDirection direction = platform::LayoutDirection::leftToRight;
        platform::Image image;
    };
    std::optional<DrawnSlab> m_drawn;
    std::shared_ptr<HVSkinAuroraView> m_aurora;         // also a subview, while the aurora moves
    std::shared_ptr<platform::View> m_border;           // also a subview
    std::shared_ptr<HVSkinWindowDragLayer> m_dragLayer; // also a subview, when draggable
};

} // namespace hv
