#pragma once

#include "Frameworks/HVBrandingKit/HVBrandingKit/HVSkinStyle.h"
#include "Platform/UI/View.h"

namespace hv {
class HVSkinControlRun;
}

namespace gallery {

// A sample window's content dressed in a skin: the finish's surface gradient
// from the top-leading to the bottom-trailing corner, the style's glow under
// a row of skinned controls (share, information, reset, a pressed check and
// a disabled close).
class SkinSamplePanel : public platform::View {
public:
    SkinSamplePanel(platform::Rect frame, hv::HVSkinStyle style, double scale);

    const hv::HVSkinStyle& style() const { return m_style; }
    hv::HVSkinControlRun& run() const { return *m_run; }
    void drawRect(platform::Rect dirtyRect) override;

private:
    hv::HVSkinStyle m_style;
    std::shared_ptr<hv::HVSkinControlRun> m_run;
};

} // namespace gallery
