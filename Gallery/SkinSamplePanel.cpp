/*
 * Builds a fixed sample for judging a skin: a skinned surface with a row of controls above it,
 * both given the same style and scale. The controls' actions and the surface's double click only
 * print a line to standard output, so trying them has no other effect. The panel itself paints
 * just the grey behind its subviews.
 */
#include "Gallery/SkinSamplePanel.h"

#include "Frameworks/HVBrandingKit/Skins/HVSkinControlButton.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinControlRun.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinSurface.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/AutoresizingMask.h"

#include <iostream>

namespace gallery {

namespace {

// The order is relied on: the panel's constructor highlights the button at index 3, which is
// "sample.done". Adding a control before it moves the pressed look to another button.
std::vector<hv::HVSkinControl> sampleControls()
{
    // The returned closure holds its own copy of the text, so it stays valid after this function
    // returns.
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

// The surface is inset by 16 scaled units at both sides and at the far end of its height. At scale
// 2, a frame of 400 by 300 gives it x 32, width 336 and height 268.
SkinSamplePanel::SkinSamplePanel(platform::Rect frame, hv::HVSkinStyle style, double scale, hv::HVSkinMotion motion)
    : View(frame)
    , m_style(style)
    , m_surface(std::make_shared<hv::HVSkinSurface>(style, scale, 14, 12, motion,
          hv::HVSkinWindowBackground::makeDraggable([] { std::cout << "brandinggallery: double click on the panel\n"; }),
          platform::Rect { 16 * scale, 0, frame.size.width - 32 * scale, frame.size.height - 16 * scale }))
    , m_run(std::make_shared<hv::HVSkinControlRun>(style, scale, sampleControls(), printShare))
{
    m_surface->setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
    addSubview(m_surface);
    const auto size = m_run->frame().size;
    // Centres the row across the panel and puts its middle at three tenths of the height: 90 in a
    // panel 300 high.
    m_run->setFrameOrigin({ (frame.size.width - size.width) / 2, frame.size.height * 0.3 - size.height / 2 });
    m_run->setAutoresizingMask(platform::AutoresizingMask::minXMargin | platform::AutoresizingMask::maxXMargin);
    // The pressed look, shown still.
    m_run->buttons()[3]->setHighlighted(true);
    // Added after the surface, so it is drawn over it.
    addSubview(m_run);
}

void SkinSamplePanel::drawRect(platform::Rect)
{
    // A neutral desk, so light and dark finishes and their glow both show.
    if (auto* context = platform::GraphicsContext::current()) {
        context->setFillColor(platform::Color::grey(0.3));
        context->fillRect(bounds());
    }
}

} // namespace gallery
