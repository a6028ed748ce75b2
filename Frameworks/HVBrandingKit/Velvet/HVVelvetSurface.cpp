/*
 * Draws the velvet a model asks for, as a backdrop or a cloth, under a thin border. The timer
 * merely requests redraws; each draw asks the model for its choice and works out the phase from
 * the run loop's clock, so late or skipped ticks do not slow the sway. The timer runs while the
 * surface can move and be seen, and updateTimeline() must be called when that may have changed.
 */
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetSurface.h"

#include "Frameworks/HVBrandingKit/Velvet/HVVelvetBackdrop.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetCloth.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetEnvironment.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <cmath>
#include <numbers>

namespace hv {

namespace {

constexpr double borderWidth = 1;
constexpr double borderOpacity = 0.23;

} // namespace

HVVelvetSurface::HVVelvetSurface(Model model, bool increaseContrast, bool reduceMotion, platform::Rect frame)
    : View(frame)
    , m_model(std::move(model))
    , m_increaseContrast(increaseContrast)
    , m_reduceMotionOverride(reduceMotion)
{
    setHitTestingDisabled(true);
    setAccessibilityElement(false);
}

HVVelvetSurface::~HVVelvetSurface()
{
    if (m_timer)
        m_timer->invalidate();
}

float HVVelvetSurface::phaseAt(double date, double lightingStart)
{
    // The time is wrapped to one cycle in double before narrowing, so a long-running surface keeps
    // a smooth phase. A quarter of a cycle gives about 1.571, and so does one and a quarter. A
    // date before the start gives a negative phase, as fmod keeps the sign.
    const double t = date - lightingStart;
    return float(std::fmod(t, cycleSeconds) / cycleSeconds * 2 * std::numbers::pi);
}

void HVVelvetSurface::viewDidMoveToWindow()
{
    View::viewDidMoveToWindow();
    // Covers both joining and leaving a window, so a surface taken out of its window stops its
    // timer.
    updateTimeline();
}

void HVVelvetSurface::updateTimeline()
{
    const bool run = !isStill() && window() && !isHiddenOrHasHiddenAncestor();
    if (!run) {
        if (m_timer)
            m_timer->invalidate();
        m_timer.reset();
        return;
    }
    // A running timer is kept, so repeated calls neither stack timers nor restart the interval.
    if (m_timer)
        return;
    // The timer goes with the view (the destructor ends it), so the block
    // never sees a view that is gone.
    m_timer = platform::RunLoop::main().scheduleTimer(frameInterval, true, [this](platform::Timer&) { setNeedsDisplay(true); });
}

void HVVelvetSurface::drawMaterial(platform::GraphicsContext& context, float phase) const
{
    // Without a model the default choice is drawn.
    const HVVelvetChoice choice = m_model ? m_model() : HVVelvetChoice {};
    const auto environment = HVVelvetEnvironment::of(this->environment());
    // Either the environment or the host can ask for more contrast; neither can switch off the
    // other's request.
    const bool contrast = environment.increasedContrast || m_increaseContrast;
    if (const auto material = backdrop(choice.material)) {
        // Drawn here rather than placed as a subview: it takes this
        // surface's values.
        HVVelvetBackdrop drawn(*material, HVVelvetBackdrop::reducedPhase(phase), true, contrast);
        // The backdrop is a local object that sits in no window, so it is handed this surface's
        // environment before it draws.
        drawn.setEnvironment(environment);
        drawn.draw(context, bounds());
        return;
    }
    // The model decides the finish, not the material's own colour.
    HVVelvetCloth::draw(context, bounds(), { choice.finish, phase, environment.displayScale, contrast, true });
}

void HVVelvetSurface::drawRect(platform::Rect)
{
    auto* context = platform::GraphicsContext::current();
    // Written as "not greater than zero" so that a NaN size is turned away too.
    if (!context || !(bounds().size.width > 0) || !(bounds().size.height > 0))
        return;
    platform::GraphicsStateSaver saved(*context);
    context->clipToRect(bounds());
    const double lightingStart = m_model ? m_model().lightingStart : 0;
    // A still surface draws at phase 0, so its picture does not depend on when it is drawn.
    drawMaterial(*context, isStill() ? 0.0f : phaseAt(platform::RunLoop::main().now(), lightingStart));
    // The border lies inside the edge.
    const double inset = borderWidth / 2;
    const platform::Rect edge { bounds().origin.x + inset, bounds().origin.y + inset, bounds().size.width - borderWidth,
        bounds().size.height - borderWidth };
    context->setStrokeColor(platform::Color::black(borderOpacity));
    context->setLineWidth(borderWidth);
    context->strokeRect(edge);
}

} // namespace hv
