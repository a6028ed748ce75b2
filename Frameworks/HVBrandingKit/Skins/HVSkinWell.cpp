/*
 * Builds the recess as two layers over a flat fill: drawRect paints the background, a clip view
 * above it holds the content, and the bevel is added last so that it lies over both. One layout
 * routine sets their frames from the bounds; it runs at construction, on every resize and on every
 * environment change.
 */
#include "Frameworks/HVBrandingKit/Skins/HVSkinWell.h"

#include "Frameworks/HVBrandingKit/Skins/HVSkinBevel.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/AutoresizingMask.h"

namespace hv {

HVSkinWell::HVSkinWell(HVSkinStyle style, double bevelWidth, platform::DirectionalEdgeInsets contentInsets, bool focused,
    std::shared_ptr<platform::View> content, platform::Rect frame)
    : View(frame)
    , m_style(style)
    , m_bevelWidth(bevelWidth)
    , m_contentInsets(contentInsets)
    , m_focused(focused)
    , m_clip(std::make_shared<platform::View>())
    , m_content(std::move(content))
    , m_bevel(std::make_shared<HVSkinBevel>(style, bevelWidth, focused))
{
    // The override sits on the clip rather than on the well, so it covers the content but not the
    // bevel, which is the clip's sibling.
    m_clip->setEnvironmentOverrides({ .colorScheme = contentColorScheme() });
    addSubview(m_clip);
    if (m_content) {
        m_content->setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
        m_clip->addSubview(m_content);
    }
    addSubview(m_bevel);
    layoutContent();
}

void HVSkinWell::layoutContent()
{
    const auto area = bounds();
    m_bevel->setFrame(area);
    m_clip->setFrame(area);
    // With a leading inset of 10 and a trailing one of 4 in a well 100 wide, the content spans 10
    // to 96 left to right and 4 to 90 right to left.
    if (m_content)
        m_content->setFrame(m_contentInsets.inset(area, environment().isRightToLeft()));
}

void HVSkinWell::resizeSubviewsWithOldSize(platform::Size oldSize)
{
    View::resizeSubviewsWithOldSize(oldSize);
    layoutContent();
}

void HVSkinWell::viewEnvironmentDidChange()
{
    layoutContent();
}

void HVSkinWell::drawRect(platform::Rect)
{
    auto* context = platform::GraphicsContext::current();
    if (!context)
        return;
    context->setFillColor(m_style.wellFill());
    context->fillRect(bounds());
}

} // namespace hv
