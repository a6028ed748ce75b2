/*
 * Draws the about panel's shrink-to-fit texts. fittedSize() measures the text at its full size and
 * scales the font size to the view's present width, down to a floor; both drawRect methods start
 * from it, so a resized view fits itself anew when next drawn. The plain text goes to the
 * platform's text drawing, while the ice type turns its line into a glyph outline in layoutLine()
 * and paints shadows and a gradient through it.
 */
#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelText.h"

#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Shadow.h"
#include "Platform/Graphics/Text/RoundedSystemFont.h"
#include "Platform/Graphics/Text/TextLayout.h"
#include "Platform/UI/ControlDrawing.h"

#include <algorithm>
#include <optional>

namespace hv {

HVAboutFittedText::HVAboutFittedText(std::string text, FontMaker font, double size, double minimumScale, bool oneLine, platform::Rect frame)
    : View(frame)
    , m_font(std::move(font))
    , m_text(std::move(text))
    , m_size(size)
    , m_minimumScale(minimumScale)
    , m_oneLine(oneLine)
{
    // Read from the member, as the `text` parameter has been moved from by now.
    setAccessibilityLabel(m_text);
}

double HVAboutFittedText::fittedSize() const
{
    const double width = platform::ControlDrawing::measureText(m_text, m_font(m_size)).width;
    const double available = bounds().width();
    if (width <= available || width <= 0)
        return m_size;
    // Takes width as proportional to font size: at size 42 with a floor of 0.6, a text measuring
    // 500 in a view 404 wide gets 42 × 0.808, about 33.9, while one measuring 800 stops at 25.2
    // and is still too wide.
    return m_size * std::max(available / width, m_minimumScale);
}

void HVAboutFittedText::drawRect(platform::Rect)
{
    auto* context = platform::GraphicsContext::current();
    if (!context)
        return;
    const auto font = m_font(fittedSize());
    const auto& environment = this->environment();
    platform::ControlDrawing::drawText(*context, m_text, font, textColor.resolved(environment), bounds(),
        { platform::TextAlignment::center, !m_oneLine, true, platform::ControlDrawing::writingDirection(environment.layoutDirection) });
}

HVAboutIceTypeText::HVAboutIceTypeText(std::string text, platform::Rect frame)
    : HVAboutFittedText(std::move(text), [](double size) { return platform::roundedSystemFont(size, platform::FontWeight::heavy); }, fontSize, minimumScale, true, frame)
{
}

HVAboutIceTypeText::Line HVAboutIceTypeText::layoutLine() const
{
    const auto font = m_font(fittedSize());
    // Without a font or a text the outline stays empty, which drawRect() takes as nothing to draw.
    if (!font || m_text.empty())
        return {};
    const auto area = bounds();
    platform::TextStyle style(*font);
    style.paragraph.baseWritingDirection = platform::ControlDrawing::writingDirection(environment().layoutDirection);
    const platform::AttributedString string(m_text, style);
    // The whole line when it fits at the fitted size (it was shrunk to the
    // width, give or take a rounding); else cut short at its end.
    std::optional<platform::TextLayout> layout;
    layout.emplace(string);
    // The tolerance keeps a line that rounding left a fraction too wide from being cut short.
    if (layout->size().width > area.width() + widthTolerance) {
        style.paragraph.lineBreakMode = platform::LineBreakMode::byTruncatingTail;
        layout.emplace(platform::AttributedString(m_text, style), std::max(area.width(), 0.0));
    }
    // Centred across, and on the line box (ascender to descender) up and
    // down, so the shadows and the gradient sit as they do on any line.
    const auto size = layout->size();
    const platform::Rect box { area.minX(), area.midY() - size.height / 2, area.width(), size.height };
    const auto line = layout->bounds();
    // Centred by the middle of the line's own bounds, which need not start at zero.
    const double x = area.midX() - line.midX();
    return { layout->glyphPath().transformed(platform::AffineTransform::makeTranslation(x, box.minY())), box };
}

platform::Path HVAboutIceTypeText::lineOutline() const
{
    return layoutLine().glyphs;
}

void HVAboutIceTypeText::drawRect(platform::Rect)
{
    auto* context = platform::GraphicsContext::current();
    const auto line = layoutLine();
    if (!context || line.glyphs.isEmpty())
        return;
    platform::GraphicsStateSaver saver(*context);
    context->clipToRect(bounds());
    // The second shadow falls around the first: black, 1 right and 2 down,
    // then white, 1 left and 1 up.
    context->setFillColor(platform::Color::clear());
    platform::fillPathWithShadow(*context, line.glyphs, { { 1, -2 }, 1, platform::Color::black(0.6) });
    platform::fillPathWithShadow(*context, line.glyphs, { { -1, 1 }, 0.5, platform::Color::white(0.8) });
    // Clipped to the glyphs only after the shadows, which reach outside the letters and would be
    // cut away.
    context->clipToPath(line.glyphs);
    const platform::Gradient steel({
        { 0, platform::Color::rgb(0.98, 1.0, 1.0) },
        { 0.40, platform::Color::rgb(0.70, 0.78, 0.86) },
        { 0.48, platform::Color::rgb(0.96, 0.98, 1.0) },
        { 0.53, platform::Color::rgb(0.46, 0.55, 0.67) },
        { 1.0, platform::Color::rgb(0.86, 0.91, 0.97) },
    });
    // Spans the line box, not the outline, so the bands keep their height whatever the letters: in
    // a box 80 high the 0.48 stop lies 38.4 below the top.
    context->drawLinearGradient(steel, { line.box.midX(), line.box.maxY() }, { line.box.midX(), line.box.minY() });
}

} // namespace hv
