/*
 * Draws a composed wordmark image fitted into the view, and falls back to the plain rainbow
 * wordmark when no composed image can be had. The appearance is kept here for the renderer and
 * also handed to the plain wordmark, so both ways of drawing agree. The accessibility label is put
 * together once, in the constructor, from the text and the collection's name.
 */
#include "Frameworks/HVBrandingKit/HVBrandingKit/HVCollectionWordmark.h"

#include "Frameworks/HVBrandingKit/HVBrandingKit/HVCollectionBrand.h"
#include "Frameworks/HVBrandingKit/HVBrandingKit/HVCollectionWordmarkRenderer.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <array>
#include <span>

namespace hv {

namespace {

// Replaces each "%@" of `format` by the next argument, in order; a missing
// argument leaves its place empty. The label's format needs no more.
std::string substituteArguments(std::string_view format, std::span<const std::string> arguments)
{
    std::string result;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // With "A" and "B", "%@ by %@" gives "A by B". The length test comes before the look
        // ahead, so a "%" at the very end is copied as it is.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '@') {
            if (next < arguments.size())
                result += arguments[next];
            ++next;
            // Passes the "@"; the loop's own step passes only one character.
            ++i;
            continue;
        }
        result += format[i];
    }
    return result;
}

} // namespace

HVCollectionWordmark::HVCollectionWordmark(std::string text, HVRainbowGlassFinish finish, bool enhancesLightContrast, platform::Rect frame)
    : View(frame)
    , m_text(std::move(text))
    , m_finish(finish)
    , m_enhancesLightContrast(enhancesLightContrast)
    , m_plain(std::make_unique<HVRainbowWordmark>(m_text, finish, enhancesLightContrast))
{
    // Reads m_text, because the parameter was moved from in the initialiser list.
    const std::array<std::string, 2> arguments { m_text, HVCollectionBrand::name };
    setAccessibilityElement(true);
    setAccessibilityRole("image");
    setAccessibilityLabel(substituteArguments(accessibilityLabelFormat, arguments));
}

void HVCollectionWordmark::setAppearance(const HVWordmarkAppearance& appearance)
{
    if (appearance == m_appearance)
        return;
    m_appearance = appearance;
    m_plain->setAppearance(appearance);
    setNeedsDisplay(true);
}

std::optional<platform::Image> HVCollectionWordmark::composedImage() const
{
    return HVCollectionWordmarkRenderer::image(m_text, m_finish, m_appearance.dark, m_appearance.highContrast, m_appearance.opaque,
        m_enhancesLightContrast);
}

void HVCollectionWordmark::drawRect(platform::Rect dirtyRect)
{
    auto* context = platform::GraphicsContext::current();
    if (!context)
        return;
    const auto image = composedImage();
    if (!image) {
        // The plain wordmark was made without a frame, so it must take the current bounds before
        // it draws.
        m_plain->setFrame(bounds());
        m_plain->drawRect(dirtyRect);
        return;
    }
    const auto destination = HVRainbowWordmark::fittedRect({ double(image->pixelWidth()), double(image->pixelHeight()) }, bounds());
    if (destination.isEmpty())
        return;
    platform::GraphicsStateSaver saver(*context);
    context->setInterpolationQuality(platform::InterpolationQuality::high);
    context->drawImage(*image, destination);
}

} // namespace hv
