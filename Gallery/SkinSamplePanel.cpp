#include "Gallery/SkinSamplePanel.h"

#include "Frameworks/HVBrandingKit/HVBrandingKit/HVSkinAuroraClock.h"
#include "Frameworks/HVBrandingKit/HVBrandingKit/HVSkinControlButton.h"
#include "Frameworks/HVBrandingKit/HVBrandingKit/HVSkinControlRun.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/AutoresizingMask.h"
#include "Platform/UI/TimelineView.h"

#include <cmath>
#include <iostream>
#include <numbers>

namespace gallery {

namespace {

std::vector<hv::HVSkinControl> sampleControls()
{
    const auto say = [](std::string what) { return [what] { std::cout << "brandinggallery: " << what << '\n'; }; };
    return {
        { "sample.share", "square.and.arrow.up", "Share", std::string("Share the collection's page"), true,
            hv::HVSkinControl::Share("https://example.org/", "Screen savers", "A look at the skins", say("about to share")) },
        { "sample.info", "info.circle", "About", std::nullopt, true, say("about") },
        { "sample.reset", "arrow.counterclockwise", "Reset", std::nullopt, true, say("reset") },
        { "sample.done", "checkmark", "Done", std::nullopt, true, say("done") },
        { "sample.close", "xmark", "Close", std::nullopt, false, say("close") },
    };
}

// The gallery shows what a link would be, never opens one.
void printShare(const hv::HVSkinControl::Share& share)
{
    std::cout << "brandinggallery: would share " << share.item << '\n';
}

} // namespace

SkinSamplePanel::SkinSamplePanel(platform::Rect frame, hv::HVSkinStyle style, double scale)
    : View(frame)
    , m_style(style)
    , m_run(std::make_shared<hv::HVSkinControlRun>(style, scale, sampleControls(), printShare))
{
    const auto size = m_run->frame().size;
    m_run->setFrameOrigin({ (frame.size.width - size.width) / 2, frame.size.height * 0.3 - size.height / 2 });
    m_run->setAutoresizingMask(platform::AutoresizingMask::minXMargin | platform::AutoresizingMask::maxXMargin);
    // The pressed look, shown still.
    m_run->buttons()[3]->setPressed(true);
    // Behind the controls, sized with the panel; hidden while motion is off.
    m_timeline = std::make_shared<platform::TimelineView>(1.0 / 30, [this](double phase) {
        m_glowPhase = std::fmod(phase, hv::HVSkinAuroraClock::cycle);
        setNeedsDisplay(true);
    }, bounds());
    m_timeline->setHitTestingDisabled(true);
    m_timeline->setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
    m_timeline->setHidden(true);
    addSubview(m_timeline);
    addSubview(m_run);
}

void SkinSamplePanel::setMotionAllowed(bool allowed)
{
    m_timeline->setHidden(!allowed);
}

bool SkinSamplePanel::isMotionAllowed() const
{
    return !m_timeline->isHidden();
}

void SkinSamplePanel::drawRect(platform::Rect)
{
    auto* context = platform::GraphicsContext::current();
    if (!context)
        return;
    const auto area = bounds();
    context->drawLinearGradient(platform::Gradient(m_style.surfaceStops()), { area.minX(), area.maxY() },
        { area.maxX(), area.minY() });
    const auto glow = m_style.glow();
    if (glow.alpha() > 0) {
        const auto run = m_run->frame();
        // The glow circles its resting place once a minute while it drifts.
        const double turn = 2 * std::numbers::pi * m_glowPhase / 60;
        const platform::Point centre { run.midX() + run.width() * 0.2 * std::sin(turn), run.midY() + run.height() * 0.6 * (1 - std::cos(turn)) };
        context->drawRadialGradient(platform::Gradient(glow, glow.withAlpha(0)), centre, 0, centre, run.width() * 0.75);
    }
}

} // namespace gallery
