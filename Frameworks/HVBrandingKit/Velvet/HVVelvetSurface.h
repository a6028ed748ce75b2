#pragma once

#include "Frameworks/HVBrandingKit/Velvet/HVVelvetMaterial.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassFinish.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

#include <functional>
#include <memory>

namespace platform {
class GraphicsContext;
class Timer;
} // namespace platform

namespace hv {

// What the velvet surface shows of a person's velvet choice: the material,
// the finish a colour cloth is drawn in, and the time (run-loop seconds) the
// sway started from.
struct HVVelvetChoice {
    HVVelvetMaterial material = HVVelvetMaterial::black;
    HVRainbowGlassFinish finish = HVRainbowGlassFinish::ice;
    double lightingStart = 0;
};

// Shows a velvet choice: the chosen colour as a cloth or the chosen backdrop,
// swaying with a 48-second cycle (at most 30 frames a second) unless motion
// is reduced, framed by a thin dark border. The display scale, contrast and
// reduce motion are the environment's, followed while it is shown. The owner
// tells it when the choice changed. [main thread]
class HV_EXPORT HVVelvetSurface : public platform::View {
public:
    using Model = std::function<HVVelvetChoice()>;
    static constexpr double cycleSeconds = 48;
    static constexpr double frameInterval = 1.0 / 30;

    HVVelvetSurface(Model model, bool increaseContrast, bool reduceMotion, platform::Rect frame = {});
    ~HVVelvetSurface() override;

    bool increaseContrast() const { return m_increaseContrast; }
    bool reduceMotionOverride() const { return m_reduceMotionOverride; }
    // The model published a change: draw again.
    void modelDidChange() { setNeedsDisplay(true); }

    // Whether the sway is frozen at phase 0 (reduced motion, from the
    // environment or the override).
    bool isStill() const { return environment().reduceMotion || m_reduceMotionOverride; }
    // Whether the timeline runs (on screen and not still).
    bool isAnimating() const { return m_timer != nullptr; }
    // The phase at `date`: ((t mod 48) / 48) × 2π with t = date − lightingStart,
    // sign kept.
    static float phaseAt(double date, double lightingStart);

    void drawRect(platform::Rect dirtyRect) override;
    void viewDidMoveToWindow() override;
    void viewDidHide() override { updateTimeline(); }
    void viewDidUnhide() override { updateTimeline(); }
    void viewEnvironmentDidChange() override { updateTimeline(); }

private:
    void updateTimeline();
    void drawMaterial(platform::GraphicsContext& context, float phase) const;

    Model m_model;
    bool m_increaseContrast;
    bool m_reduceMotionOverride;
    std::shared_ptr<platform::Timer> m_timer;
};

} // namespace hv
