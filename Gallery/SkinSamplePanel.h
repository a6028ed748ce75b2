#pragma once

#include "Frameworks/HVBrandingKit/HVBrandingKit/HVSkinStyle.h"
#include "Platform/UI/View.h"

namespace hv {
class HVSkinControlRun;
}

namespace platform {
class TimelineView;
}

namespace gallery {

// A sample window's content dressed in a skin: the finish's surface gradient
// from the top-leading to the bottom-trailing corner, the style's glow under
// a row of skinned controls (share, information, reset, a pressed check and
// a disabled close). With motion allowed the glow drifts slowly on a
// timeline that runs only while the panel can be seen.
class SkinSamplePanel : public platform::View {
public:
    SkinSamplePanel(platform::Rect frame, hv::HVSkinStyle style, double scale);

    // Lets the glow drift (or holds it still where it is).
    void setMotionAllowed(bool allowed);
    bool isMotionAllowed() const;
    double glowPhase() const { return m_glowPhase; }

    const hv::HVSkinStyle& style() const { return m_style; }
    hv::HVSkinControlRun& run() const { return *m_run; }
    void drawRect(platform::Rect dirtyRect) override;

private:
    hv::HVSkinStyle m_style;
    std::shared_ptr<hv::HVSkinControlRun> m_run;
    std::shared_ptr<platform::TimelineView> m_timeline;
    double m_glowPhase = 0;
};

} // namespace gallery
