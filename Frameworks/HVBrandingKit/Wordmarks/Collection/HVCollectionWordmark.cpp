/*
 * Draws a composed picture fitted into the view, or a plain wordmark when there is none. The look
 * is read from the environment at each draw, so an override made through setAppearance reaches the
 * next composition without a stored copy. Both ways of drawing use the same text, finish and
 * contrast flag.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Collection/HVCollectionWordmark.h"

#include "Frameworks/HVBrandingKit/Wordmarks/Collection/HVCollectionBrand.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Collection/HVCollectionWordmarkRenderer.h"
#include "Platform/Foundation/FormatTemplate.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <array>
#include <span>

namespace hv {

// The plain wordmark is built from m_text because text has been moved from by then; this needs
// m_text declared before m_plain.
HVCollectionWordmark::HVCollectionWordmark(std::string text, HVRainbowGlassFinish finish, bool enhancesLightContrast, platform::Rect frame)
    : View(frame)
    , m_text(std::move(text))
    , m_finish(finish)
    , m_enhancesLightContrast(enhancesLightContrast)
    , m_plain(std::make_unique<HVRainbowWordmark>(m_text, finish, enhancesLightContrast))
{
    const std::array<std::string, 2> arguments { m_text, HVCollectionBrand::name };
    setAccessibilityElement(true);
    setAccessibilityRole("image");
    setAccessibilityLabel(platform::renderTranslatedFormat(accessibilityLabelFormat, accessibilityLabelFormat, arguments));
}

void HVCollectionWordmark::setAppearance(const HVWordmarkAppearance& appearance)
{
    setEnvironmentOverrides(appearance.forcedIn(environmentOverrides()));
}

std::optional<platform::Image> HVCollectionWordmark::composedImage() const
{
    const auto look = appearance();
    return HVCollectionWordmarkRenderer::image(m_text, m_finish, look.dark, look.highContrast, look.opaque, m_enhancesLightContrast);
}

void HVCollectionWordmark::drawRect(platform::Rect)
{
    auto* context = platform::GraphicsContext::current();
    if (!context)
        return;
    // Asked for at each draw: repeats come from the renderer's cache, and a failed composition is
    // tried again.
    const auto image = composedImage();
    if (!image) {
        // The plain wordmark sits outside the tree: it is drawn in this view's look.
        m_plain->draw(*context, bounds(), appearance());
        return;
    }
    m_drawing.draw(*context, *image, bounds());
}

} // namespace hv
