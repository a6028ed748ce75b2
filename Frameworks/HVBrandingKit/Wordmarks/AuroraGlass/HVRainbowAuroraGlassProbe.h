#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/View.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace hv {

class HVRainbowAuroraGlassClock;

// An invisible view placed behind the aurora glass wordmark that tells its
// clock which window shows the wordmark and whether it is visibly there: the
// window shown, not miniaturized, not fully covered, the probe not hidden,
// the window not in a live resize and some of the probe inside its
// ancestors' bounds. Its events (moving to a window, hiding, showing, a live
// resize starting or ending, an update) each schedule an attachment on the
// main run loop; of several in one turn only the last attaches.
//
// Ownership: the wordmark's view tree owns the probe; the probe holds the
// clock weakly, and the eligibility test it hands the clock holds the probe
// weakly.
// [main thread]
class HV_EXPORT HVRainbowAuroraGlassProbe final : public platform::View {
public:
    static constexpr const char* className = "HVRainbowAuroraGlassProbe";

    explicit HVRainbowAuroraGlassProbe(const std::shared_ptr<HVRainbowAuroraGlassClock>& clock);
    ~HVRainbowAuroraGlassProbe() override;

    std::string runtimeClassName() const override { return className; }

    // What an update of the wordmark does: schedule an attachment.
    void update() { scheduleAttachment(); }
    // The wordmark goes away: pending attachments are cancelled, the clock
    // detaches from its window and stops asking this probe.
    void disconnect();

    void scheduleAttachment();
    // Whether the wordmark is visibly on screen (see the class comment).
    bool isEligible() const;
    std::uint64_t generation() const { return m_generation; }

    void viewDidMoveToWindow() override;
    void viewDidHide() override;
    void viewDidUnhide() override;
    View* hitTest(platform::Point) override { return nullptr; }

private:
    // The part of the bounds that every ancestor's bounds leave, in window
    // content coordinates.
    platform::Rect visibleRectInWindow() const;
    void observeLiveResize();

    std::weak_ptr<HVRainbowAuroraGlassClock> m_clock;
    std::uint64_t m_generation = 0;
    // Pending attachments and the clock's test reach the probe through this;
    // it goes with the probe.
    std::shared_ptr<HVRainbowAuroraGlassProbe*> m_self = std::make_shared<HVRainbowAuroraGlassProbe*>(this);
    std::vector<platform::ScopedObservation> m_liveResizeObservations;
};

} // namespace hv
