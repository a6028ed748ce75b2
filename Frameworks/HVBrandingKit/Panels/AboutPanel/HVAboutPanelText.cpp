#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelText.h"

#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Shadow.h"
#include "Platform/Graphics/Text/RoundedSystemFont.h"
#include "Platform/UI/ControlDrawing.h"

#include <algorithm>

namespace hv {

HVAboutFittedText::HVAboutFittedText(std::string text, FontMaker font, double size, double minimumScale, bool oneLine, platform::Rect frame)
    : View(frame)
    , m_font(std::move(font))
    , m_text(std::move(text))
    , m_size(size)
    , m_minimumScale(minimumScale)
    , m_oneLine(oneLine)
{
    setAccessibilityLabel(m_text);
}

double HVAboutFittedText::fittedSize() const
{
    const double width = platform::ControlDrawing::measureText(m_text, m_font(m_size)).width;
    const double available = bounds().width();
    if (width <= available || width <= 0)
        return m_size;
    return m_size * std::max(available / width, m_minimumScale);
}

void HVAboutFittedText::drawRect(platform::Rect)
{
    auto* context = platform::GraphicsContext::current();
    if (!context)
        return;
    const auto font = m_font(fittedSize());
    platform::ControlDrawing::drawText(*context, m_text, font, textColor, bounds(), { platform::TextAlignment::center, !m_oneLine, true });
}

HVAboutIceTypeText::HVAboutIceTypeText(std::string text, platform::Rect frame)
    : HVAboutFittedText(std::move(text), [](double size) { return platform::roundedSystemFont(size, platform::FontWeight::heavy); }, fontSize, minimumScale, true, frame)
{
}

void HVAboutIceTypeText::drawRect(platform::Rect)
{
    auto* context = platform::GraphicsContext::current();
    const auto font = m_font(fittedSize());
    if (!context || !font || m_text.empty())
        return;
    auto glyphs = font->glyphPath(m_text);
    const auto ink = glyphs.boundingBox();
    const auto area = bounds();
    // Centred on the line box (ascender to descender), so the shadows and
    // the gradient sit as they do on any line of the face.
    const double lineHeight = font->ascender() - font->descender();
    const double x = area.midX() - (ink.minX() + ink.width() / 2);
    const double baseline = area.midY() - lineHeight / 2 - font->descender();
    glyphs = glyphs.transformed(platform::AffineTransform::makeTranslation(x, baseline));
    platform::GraphicsStateSaver saver(*context);
    context->clipToRect(area);
    const platform::Rect line { area.minX(), baseline + font->descender(), area.width(), lineHeight };
    // The second shadow falls around the first: black, 1 right and 2 down,
    // then white, 1 left and 1 up.
    context->setFillColor(platform::Color::clear());
    platform::fillPathWithShadow(*context, glyphs, { { 1, -2 }, 1, platform::Color::black(0.6) });
    platform::fillPathWithShadow(*context, glyphs, { { -1, 1 }, 0.5, platform::Color::white(0.8) });
    context->clipToPath(glyphs);
    const platform::Gradient steel({
        { 0, platform::Color::rgb(0.98, 1.0, 1.0) },
        { 0.40, platform::Color::rgb(0.70, 0.78, 0.86) },
        { 0.48, platform::Color::rgb(0.96, 0.98, 1.0) },
        { 0.53, platform::Color::rgb(0.46, 0.55, 0.67) },
        { 1.0, platform::Color::rgb(0.86, 0.91, 0.97) },
    });
    context->drawLinearGradient(steel, { line.midX(), line.maxY() }, { line.midX(), line.minY() });
}

} // namespace hv
