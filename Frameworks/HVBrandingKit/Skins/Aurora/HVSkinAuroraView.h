#pragma once

#include "Frameworks/HVBrandingKit/Skins/Aurora/HVSkinAuroraClock.h"
#include "Frameworks/HVBrandingKit/Skins/Aurora/HVSkinAuroraRenderer.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinMotion.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/GPU/GPUSurfaceView.h"
#include "Platform/UI/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Timer;
}

namespace hv {

class HVSkinAuroraStill;

// The aurora behind a skinned panel: a GPU surface drawn by the shared aurora
// renderer at 15 frames a second over the still artwork, which shows until
// the first GPU frame has completed and whenever the aurora may not move. It
// animates only while motion is allowed, the system does not ask to reduce
// motion, the application is active and shown, its window is shown, not
// miniaturized, not covered, not resizing and not closing, and the view has
// a visible size; one frame is in flight at most. The first failure (no
// renderer, a failed frame, three drawables missed in a row) stops the
// aurora for good with one log line. It takes no clicks. [main thread]
class HV_EXPORT HVSkinAuroraView : public platform::View, private platform::GPUSurfaceView::Delegate {
public:
    static constexpr const char* className = "HVSkinAuroraView";
    static constexpr double frameInterval = 1.0 / 15;
    static constexpr int allowedDrawableMisses = 3;

    using RendererFactory = std::function<HVSkinAuroraRenderer::Made()>;

    // The only way in; `factory` defaults to the process's shared renderer.
    static std::shared_ptr<HVSkinAuroraView> make(bool light, HVSkinMotion motion, RendererFactory factory = {});
    ~HVSkinAuroraView() override;

    std::string runtimeClassName() const override { return className; }

    void configure(bool light, HVSkinMotion motion);
    // Stops the aurora for good; only the first reason is kept and logged.
    void fail(const std::string& reason);
    // The host's wrapper is going away: stop and show the still.
    void dismantle();

    // Replaceable tests of the application's and the system's state.
    std::function<bool()> appIsActive;
    std::function<bool()> systemReduceMotion;

    // What the view is doing, for hosts and tests.
    bool light() const { return m_light; }
    const HVSkinMotion& motion() const { return m_motion; }
    const std::optional<std::string>& failure() const { return m_failure; }
    bool isAnimating() const { return m_timer != nullptr; }
    bool isReady() const { return m_ready; }
    bool isFrameInFlight() const { return m_inFlight; }
    bool showsStill() const;
    int missedDrawables() const { return m_missedDrawables; }
    const HVSkinAuroraClock& clock() const { return m_clock; }
    HVSkinAuroraRenderer* renderer() const { return m_renderer.get(); }
    platform::GPUSurfaceView& surfaceView() const { return *m_surfaceView; }
    HVSkinAuroraStill& still() const { return *m_still; }
    // Runs one frame now, as the timer would.
    void drawFrameNow() { drawInSurfaceView(*m_surfaceView); }

    // Events from the platform.
    void presentationChanged(const platform::Notification& notification);
    void viewDidMoveToWindow() override;
    void viewDidHide() override;
    void viewDidUnhide() override;
    void resizeSubviewsWithOldSize(platform::Size oldSize) override;
    void viewWillStartLiveResize();
    void viewDidEndLiveResize();
    View* hitTest(platform::Point) override { return nullptr; }

private:
    HVSkinAuroraView(bool light, HVSkinMotion motion, RendererFactory factory);
    void setUp();
    void obtainRenderer();
    void observe();
    void refresh();
    bool shouldAnimate() const;
    void updateTimer(bool animate);

    void surfaceViewDrawableSizeWillChange(platform::GPUSurfaceView&, platform::Size) override { }
    void drawInSurfaceView(platform::GPUSurfaceView& view) override;
    void frameCompleted(std::uint64_t generation, bool failed);

    RendererFactory m_factory;
    std::shared_ptr<platform::GPUSurfaceView> m_surfaceView; // also a subview
    std::shared_ptr<HVSkinAuroraStill> m_still;               // also a subview
    std::shared_ptr<HVSkinAuroraRenderer> m_renderer;
    std::optional<std::string> m_failure;
    HVSkinAuroraClock m_clock;
    bool m_light;
    HVSkinMotion m_motion;
    std::shared_ptr<platform::Timer> m_timer;
    bool m_stopped = false;
    bool m_closing = false;
    bool m_resizing = false;
    bool m_inFlight = false;
    bool m_ready = false;
    int m_missedDrawables = 0;
    std::uint64_t m_generation = 0;
    std::vector<platform::ScopedObservation> m_observations;
};

} // namespace hv
