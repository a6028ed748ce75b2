#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/Ice/HVAnimatedIceWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Ice/HVIceWordmarkAnimation.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

#include <memory>

namespace hv {

// The view that shows the animated ice wordmark over a starting saver. It
// follows the saver view's size and is never hit, so clicks reach the saver.
// [main thread]
class HV_EXPORT HVSaverWordmarkOverlay : public platform::View {
public:
    static constexpr const char* className = "HVSaverWordmarkOverlay";

    HVSaverWordmarkOverlay(HVIceWordmarkAnimation animation, double progress, platform::Rect frame);

    std::string runtimeClassName() const override { return className; }

    HVIceWordmarkAnimation animation() const { return m_root->animation(); }
    double progress() const { return m_root->progress(); }
    const HVAnimatedIceWordmark& rootView() const { return *m_root; }
    // Replaces the wordmark shown with one of this style and progress,
    // marking for display only what the old and the new one cover.
    void update(HVIceWordmarkAnimation animation, double progress);
    // What the wordmark shown covers (bounds space).
    platform::Rect reach() const { return m_reach; }

    platform::View* hitTest(platform::Point) override { return nullptr; }
    void drawRect(platform::Rect dirtyRect) override;

private:
    // The wordmark value shown; replaced at every callback while it plays.
    std::unique_ptr<HVAnimatedIceWordmark> m_root;
    platform::Rect m_reach;
    platform::Size m_reachCanvas; // the bounds' size m_reach was measured for
};

} // namespace hv
