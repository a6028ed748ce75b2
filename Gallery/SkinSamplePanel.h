#pragma once

#include "Frameworks/HVBrandingKit/Skins/HVSkinMotion.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinStyle.h"
#include "Platform/UI/View.h"

namespace hv {
class HVSkinControlRun;
class HVSkinSurface;
} // namespace hv

namespace gallery {

// A sample window's content dressed in a skin: a skin surface (its slab,
// grain or aurora, border and glow, dragging the window) under a row of
// skinned controls (share, information, reset, a pressed check and a
// disabled close).
class SkinSamplePanel : public platform::View {
public:
    SkinSamplePanel(platform::Rect frame, hv::HVSkinStyle style, double scale,
        hv::HVSkinMotion motion = { false, true, false });

    const hv::HVSkinStyle& style() const { return m_style; }
    hv::HVSkinControlRun& run() const { return *m_run; }
    hv::HVSkinSurface& surface() const { return *m_surface; }
    void drawRect(platform::Rect dirtyRect) override;

private:
    hv::HVSkinStyle m_style;
    std::shared_ptr<hv::HVSkinSurface> m_surface;
    std::shared_ptr<hv::HVSkinControlRun> m_run;
};

} // namespace gallery
