/*
 * Paints one glyph path several times in a fixed order: a shadowed fill, a gradient and a rim. A
 * probe font is measured first, and a second font is made at the size that fits. The path is then
 * centred, and its box sets the gradient's span and the thickness of shadow and rim.
 */
#include "tools/AboutArtwork/GlassLettering.h"

#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/Shadow.h"
#include "Platform/Graphics/Text/RoundedSystemFont.h"

#include <algorithm>
#include <cmath>

namespace hvtools {


std::optional<platform::Image> GlassLettering::draw(const std::string& text, double pointWidth, double pointHeight, double scale)
{
    auto context = platform::BitmapContext::make(static_cast<int>(std::lround(pointWidth * scale)), static_cast<int>(std::lround(pointHeight * scale)), scale);
    const auto probe = platform::roundedSystemFont(100, platform::FontWeight::heavy);
    if (!context || !probe)
        return std::nullopt;
    // The size that fills 92% of the width or 80% of the height, whichever is less.
    const auto probeBox = probe->glyphPath(text).boundingBox();
    // Outlines grow in proportion to font size, so one measurement at 100 is enough. For 130 x 39
    // points, a probe box of 400 x 75 gives 0.299 and 0.416, so the width decides and the font is
    // 29.9.
    const double fit = std::min(pointWidth * 0.92 / probeBox.width(), pointHeight * 0.8 / probeBox.height());
    const auto font = platform::roundedSystemFont(100 * fit, platform::FontWeight::heavy);
    if (!font)
        return std::nullopt;
    auto glyphs = font->glyphPath(text);
    const auto box = glyphs.boundingBox();
    glyphs = glyphs.transformed(platform::AffineTransform::makeTranslation(pointWidth / 2 - box.midX(), pointHeight / 2 - box.midY()));
    const auto ink = glyphs.boundingBox();
    const double edge = std::max(1.0, ink.height() * 0.04);

    context->setFillColor(platform::Color::rgb(0.16, 0.22, 0.32, 0.9));
    platform::fillPathWithShadow(*context, glyphs, { { edge * 0.5, -edge }, edge * 2, platform::Color::black(0.45) });
    // The clip must follow the shadow, which it would cut off at the letters. It still holds for
    // the rim, so only the part of that stroke inside the letters is painted.
    platform::GraphicsStateSaver saver(*context);
    context->clipToPath(glyphs);
    const platform::Gradient glass({
        { 0, platform::Color::rgb(0.97, 1.0, 1.0) },
        { 0.38, platform::Color::rgb(0.66, 0.78, 0.90) },
        { 0.47, platform::Color::rgb(0.95, 0.98, 1.0) },
        { 0.54, platform::Color::rgb(0.40, 0.52, 0.68) },
        { 1.0, platform::Color::rgb(0.82, 0.90, 0.98) },
    });
    context->drawLinearGradient(glass, { ink.midX(), ink.maxY() }, { ink.midX(), ink.minY() });
    // A white rim along the upper-left edges of each letter.
    context->setStrokeColor(platform::Color::white(0.7));
    context->setLineWidth(edge * 0.8);
    context->translate(-edge * 0.3, edge * 0.3);
    context->strokePath(glyphs);
    return context->makeImage();
}

} // namespace hvtools
