#pragma once

#include "Frameworks/HVBrandingKit/HVBrandingKit/HVIceWordmarkAnimation.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

namespace hv {

// The view that shows the animated ice wordmark over a starting saver. It
// follows the saver view's size and is never hit, so clicks reach the saver.
// [main thread]
class HV_EXPORT HVSaverWordmarkOverlay : public platform::View {
public:
    static constexpr const char* className = "HVSaverWordmarkOverlay";

    HVSaverWordmarkOverlay(HVIceWordmarkAnimation animation, double progress, platform::Rect frame);

    std::string runtimeClassName() const override { return className; }

    HVIceWordmarkAnimation animation() const { return m_animation; }
    double progress() const { return m_progress; }
    // Replaces the wordmark shown with one of this style and progress.
    void update(HVIceWordmarkAnimation animation, double progress);

    platform::View* hitTest(platform::Point) override { return nullptr; }
    void drawRect(platform::Rect dirtyRect) override;

private:
    HVIceWordmarkAnimation m_animation;
    double m_progress;
};

} // namespace hv
