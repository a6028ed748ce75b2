/*
 * Shows a text as a glass image, or as plain text when there is no image. The setters only store a
 * value and mark the view for display; the work happens in drawing, which passes from drawRect()
 * to draw(), asks the shared renderer for an image by width, scale and look, and hands it to the
 * fitted drawing. The dirty rectangle is not used: the whole bounds are drawn.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmark.h"

#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmarkRenderer.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Text/RoundedSystemFont.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/UI/NamedColor.h"
#include "Platform/UI/ViewEnvironment.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

std::optional<platform::Font> fallbackFont(double size)
{
    return platform::roundedSystemFont(size, platform::FontWeight::heavy);
}

} // namespace

HVRainbowWordmark::HVRainbowWordmark(std::string text, HVRainbowGlassFinish finish, bool enhancesLightContrast, platform::Rect frame)
    : View(frame)
    , m_text(std::move(text))
    , m_finish(finish)
    , m_enhancesLightContrast(enhancesLightContrast)
{
    // One element: the letters are not announced one by one.
    setAccessibilityElement(true);
    setAccessibilityRole("image");
    // `text` was moved from in the initialiser list, so the label has to come from m_text. The
    // class has no setter for the text, so the label stays right.
    setAccessibilityLabel(m_text);
}

void HVRainbowWordmark::setFinish(HVRainbowGlassFinish finish)
{
    m_finish = finish;
    setNeedsDisplay(true);
}

void HVRainbowWordmark::setEnhancesLightContrast(bool enhances)
{
    if (enhances == m_enhancesLightContrast)
        return;
    m_enhancesLightContrast = enhances;
    setNeedsDisplay(true);
}

void HVRainbowWordmark::setAppearance(const HVWordmarkAppearance& appearance)
{
    // A changed environment marks the view for display itself.
    setEnvironmentOverrides(appearance.forcedIn(environmentOverrides()));
}

std::optional<platform::Image> HVRainbowWordmark::glassImage(double scale) const
{
    return glassImage(bounds().width(), scale, appearance());
}

std::optional<platform::Image> HVRainbowWordmark::glassImage(double width, double scale, const HVWordmarkAppearance& appearance) const
{
    return HVRainbowWordmarkRenderer::shared().image(m_text, m_finish, appearance.dark, appearance.highContrast, appearance.opaque,
        m_enhancesLightContrast, width, scale);
}

// The hypotenuses are the lengths that one unit along x and along y gets after the transform, so
// rotation does not disturb the result; the larger one wins. A quarter turn at double size (0, 2,
// -2, 0) with a backing scale of 2 gives 4.
double HVRainbowWordmark::displayScale(const platform::GraphicsContext& context)
{
    const auto& t = context.currentTransform();
    const double scale = std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d)) * context.backingScale();
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

platform::Rect HVRainbowWordmark::fittedRect(platform::Size content, const platform::Rect& rect)
{
    // Written as a negated comparison so that NaN sizes are refused too.
    if (!(content.width > 0) || !(content.height > 0) || rect.isEmpty())
        return {};
    // The tighter side decides. Content of 100 by 26 in a rectangle of 200 by 100 gets min(2,
    // 3.85) = 2, so it is drawn 200 by 52 with 24 left above and below.
    const double factor = std::min(rect.width() / content.width, rect.height() / content.height);
    const platform::Size drawn { content.width * factor, content.height * factor };
    return { rect.midX() - drawn.width / 2, rect.midY() - drawn.height / 2, drawn.width, drawn.height };
}

void HVRainbowWordmark::drawRect(platform::Rect)
{
    if (auto* context = platform::GraphicsContext::current())
        draw(*context, bounds());
}

void HVRainbowWordmark::draw(platform::GraphicsContext& context, const platform::Rect& rect) const
{
    draw(context, rect, appearance());
}

void HVRainbowWordmark::draw(platform::GraphicsContext& context, const platform::Rect& rect, const HVWordmarkAppearance& appearance) const
{
    // Only the rectangle's width goes into the request; its height matters when the finished image
    // is fitted.
    const auto image = glassImage(rect.width(), displayScale(context), appearance);
    if (!image) {
        drawFallbackText(context, m_text, appearance.dark, rect);
        return;
    }
    // Zero bounds still rendered the image above; it is shown at zero size.
    m_drawing.draw(context, *image, rect);
}

void HVRainbowWordmark::drawFallbackText(platform::GraphicsContext& context, const std::string& text, bool dark, const platform::Rect& rect)
{
    const auto font = fallbackFont(fallbackFontSize);
    if (!font || rect.isEmpty())
        return;
    const double width = platform::ControlDrawing::measureText(text, font).width;
    // Text measuring 340 in a width of 170 gets 0.5 and is drawn at size 34. In a width of 100 the
    // ratio 0.29 is raised to 0.4, size 27.2, and the text is still wider than the rectangle.
    const double factor = width > rect.width() ? std::max(rect.width() / width, fallbackMinimumScale) : 1;
    const auto drawnFont = factor < 1 ? fallbackFont(fallbackFontSize * factor) : font;
    // The label colour is resolved in a default environment, not the view's, so `dark` alone makes
    // the choice here.
    const auto color = dark ? platform::Color::white() : platform::resolvedColor(platform::NamedColor::label, platform::ViewEnvironment {});
    platform::ControlDrawing::drawText(context, text, drawnFont, color, rect, { platform::TextAlignment::center, false, true });
}

} // namespace hv
