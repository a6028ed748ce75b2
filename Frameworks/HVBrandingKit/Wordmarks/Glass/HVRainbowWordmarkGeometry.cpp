/*
 * Turns a text into glyph outlines placed in a design box 100 units wide. The constructor lays the
 * text out, flips the outlines, joins their boxes into one and moves them all by a single
 * transform, which keeps the spacing the layout gave them.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmarkGeometry.h"

#include "Platform/Graphics/Text/AttributedString.h"
#include "Platform/Graphics/Text/Font.h"
#include "Platform/Graphics/Text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace hv {

namespace {

// The renderer divides its pixel width by this same 100, so the two must change together.
constexpr double designWidth = 100;
constexpr double inkWidth = 94;
constexpr double inkHeight = 20;
constexpr double margin = 3;

// Falls back to the plain heavy font when there is no rounded design. The size of 100 is only a
// working size, as the outlines are scaled to fit afterwards.
std::optional<platform::Font> wordmarkFont()
{
    auto font = platform::Font::systemFont(100, platform::FontWeight::heavy);
    if (!font)
        return std::nullopt;
    if (auto rounded = font->withDesign(platform::FontDesign::rounded))
        return rounded;
    return font;
}

// The outlines as laid out, flipped so y grows downward.
std::vector<platform::Path> flippedOutlines(std::string_view text)
{
    std::vector<platform::Path> outlines;
    const auto font = wordmarkFont();
    if (!font || text.empty())
        return outlines;
    const platform::TextLayout layout { platform::AttributedString(std::string(text), platform::TextStyle(*font)) };
    const platform::AffineTransform flip { 1, 0, 0, -1, 0, 0 };
    for (const auto& glyph : layout.glyphOutlines())
        if (!glyph.path.isEmpty())
            outlines.push_back(glyph.path.transformed(flip));
    return outlines;
}

std::optional<platform::Rect> unionOfBounds(const std::vector<platform::Path>& outlines)
{
    std::optional<platform::Rect> result;
    for (const auto& outline : outlines) {
        const auto box = outline.boundingBox();
        // The first box is taken as it is; starting from an empty rectangle would pull the origin
        // into the union.
        if (!result) {
            result = box;
            continue;
        }
        const double minX = std::min(result->minX(), box.minX());
        const double minY = std::min(result->minY(), box.minY());
        const double maxX = std::max(result->maxX(), box.maxX());
        const double maxY = std::max(result->maxY(), box.maxY());
        result = platform::Rect(minX, minY, maxX - minX, maxY - minY);
    }
    return result;
}

} // namespace

HVRainbowWordmarkGeometry::HVRainbowWordmarkGeometry(std::string_view text)
{
    auto outlines = flippedOutlines(text);
    const auto bounds = unionOfBounds(outlines);
    // Returning here leaves the defaults, no glyphs and height 6.
    if (!bounds || bounds->isEmpty() || !std::isfinite(bounds->width()) || !std::isfinite(bounds->height()))
        return;
    const double w = bounds->width();
    const double h = bounds->height();
    // The stricter limit wins. Ink of 400 by 80 gets min(0.25, 0.235) = 0.235, which makes it 94
    // by 18.8 and the box 24.8 high.
    const double s = std::min(inkHeight / h, inkWidth / w);
    // The offsets apply after scaling, so the ink's old origin is subtracted in scaled units.
    const platform::AffineTransform fit { s, 0, 0, s, (designWidth - w * s) / 2 - bounds->minX() * s, margin - bounds->minY() * s };
    glyphs.reserve(outlines.size());
    for (const auto& outline : outlines)
        glyphs.push_back(outline.transformed(fit));
    height = h * s + 2 * margin;
}

} // namespace hv
