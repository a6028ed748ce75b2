#include "tests/Panels/TextLegibility.h"

#include "Platform/Graphics/Image.h"
#include "Platform/UI/DirtyRects.h"

#include <algorithm>
#include <cmath>

namespace hv::panels::test {

using Kind = platform::RecordedOperation::Kind;

namespace {

// The opacity that the transparency layers around each operation give it.
std::vector<double> layerOpacities(const std::vector<platform::RecordedOperation>& operations)
{
    std::vector<double> opacities;
    std::vector<double> layers { 1 };
    for (const auto& op : operations) {
        if (op.kind == Kind::endTransparencyLayer && layers.size() > 1)
            layers.pop_back();
        opacities.push_back(layers.back());
        if (op.kind == Kind::beginTransparencyLayer)
            layers.push_back(layers.back() * op.layerAlpha * op.alpha);
    }
    return opacities;
}

// `rect` (in the drawing's space) cut to the operation's clip and `area`.
platform::Rect visiblePart(const platform::RecordedOperation& op, const platform::Rect& rect, const platform::Rect& area)
{
    const platform::Rect inArea = rect.intersection(area);
    return op.clipBounds ? inArea.intersection(*op.clipBounds) : inArea;
}

// A text's glyphs: the fill just before it, in its colour.
bool isGlyphFill(const std::vector<platform::RecordedOperation>& operations, std::size_t index)
{
    return operations[index].kind == Kind::fillPath && index + 1 < operations.size() && operations[index + 1].kind == Kind::text
        && operations[index].fillColor == operations[index + 1].textColor;
}

// How opaquely a fill or a picture paints; nothing for other operations.
// Gradients are left out: they paint their whole clip, of which the
// recording keeps only the bounding box (a bevel's ring would seem to
// cover what it surrounds).
std::optional<double> paintOpacity(const platform::RecordedOperation& op, double layers)
{
    switch (op.kind) {
    case Kind::fillRect:
    case Kind::fillEllipse:
    case Kind::fillPath:
        return op.fillColor.alpha() * op.alpha * layers;
    case Kind::drawImage:
        return op.alpha * layers;
    default:
        return std::nullopt;
    }
}

// Whether the operation paints the point (in the drawing's space): within
// its path for fills, anywhere in its rectangle for pictures.
bool paints(const platform::RecordedOperation& op, platform::Point point)
{
    if (op.kind == Kind::drawImage)
        return true;
    const auto back = op.transform.inverted();
    return back && op.path.contains(back->apply(point), op.fillRule);
}

// The part of `ink` that fills and pictures drawn after the text at
// `index` hide, if any, looked at point by point.
std::optional<platform::Rect> coverOf(const std::vector<platform::RecordedOperation>& operations, const std::vector<double>& opacities,
    std::size_t index, const platform::Rect& ink)
{
    constexpr double hidingOpacity = 1.0 / 3;
    std::optional<platform::Rect> covered;
    const platform::Color& textColor = operations[index].textColor;
    for (std::size_t j = index + 1; j < operations.size(); ++j) {
        const auto& op = operations[j];
        const auto opacity = paintOpacity(op, opacities[j]);
        const bool inTextColour = op.kind != Kind::drawImage && op.fillColor == textColor; // an underline
        if (!opacity || *opacity < hidingOpacity || inTextColour || isGlyphFill(operations, j))
            continue;
        const platform::Rect reach = visiblePart(op, op.transformedRect(), ink);
        for (double y = std::floor(reach.minY()) + 0.5; y < reach.maxY(); ++y) {
            for (double x = std::floor(reach.minX()) + 0.5; x < reach.maxX(); ++x) {
                if (!reach.contains({ x, y }) || !paints(op, { x, y }))
                    continue;
                const platform::Rect cell { x - 0.5, y - 0.5, 1, 1 };
                covered = covered ? platform::uniteRects(*covered, cell) : cell;
            }
        }
    }
    return covered;
}

bool hasSomethingToSee(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return !std::isspace(c); });
}

double linear(double component)
{
    return component <= 0.04045 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const platform::Color& color)
{
    return 0.2126 * linear(color.red()) + 0.7152 * linear(color.green()) + 0.0722 * linear(color.blue());
}

platform::Color over(const platform::Color& top, const platform::Color& bottom)
{
    const double a = top.alpha();
    return platform::Color::rgb(top.red() * a + bottom.red() * (1 - a), top.green() * a + bottom.green() * (1 - a),
        top.blue() * a + bottom.blue() * (1 - a));
}

// A premultiplied pixel of the picture over the backdrop.
platform::Color shown(const platform::PixelRGBA8& pixel, const platform::Color& backdrop)
{
    const double a = pixel.a / 255.0;
    return platform::Color::rgb(pixel.r / 255.0 + backdrop.red() * (1 - a), pixel.g / 255.0 + backdrop.green() * (1 - a),
        pixel.b / 255.0 + backdrop.blue() * (1 - a));
}

} // namespace

std::vector<DrawnText> drawnTexts(const std::vector<platform::RecordedOperation>& operations, const platform::Rect& area)
{
    const std::vector<double> opacities = layerOpacities(operations);
    std::vector<DrawnText> texts;
    for (std::size_t i = 0; i < operations.size(); ++i) {
        const auto& op = operations[i];
        if (op.kind != Kind::text || !hasSomethingToSee(op.text))
            continue;
        const platform::Rect bounds = visiblePart(op, op.transformedRect(), area);
        if (bounds.width() < 1 || bounds.height() < 1)
            continue;
        const bool hasGlyphs = i > 0 && isGlyphFill(operations, i - 1);
        const platform::Rect ink = hasGlyphs ? visiblePart(op, operations[i - 1].transformedRect(), area) : bounds;
        texts.push_back({ op.text, bounds, op.textColor.withAlpha(op.textColor.alpha() * op.alpha * opacities[i]),
            coverOf(operations, opacities, i, ink) });
    }
    return texts;
}

double contrastRatio(const platform::Color& a, const platform::Color& b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double legibility(const DrawnText& text, const platform::Image& behind, const platform::Color& backdrop)
{
    const double scale = behind.pixelWidth() / std::max(1.0, behind.pointSize().width);
    const double height = behind.pointSize().height;
    const int left = std::max(0, int(std::floor(text.bounds.minX() * scale)));
    const int right = std::min(behind.pixelWidth(), int(std::ceil(text.bounds.maxX() * scale)));
    const int top = std::max(0, int(std::floor((height - text.bounds.maxY()) * scale)));
    const int bottom = std::min(behind.pixelHeight(), int(std::ceil((height - text.bounds.minY()) * scale)));
    std::vector<double> ratios;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const platform::Color under = shown(behind.pixelAt(x, y), backdrop);
            ratios.push_back(contrastRatio(over(text.color, under), under));
        }
    }
    if (ratios.empty())
        return 21;
    const auto worstTenth = ratios.begin() + std::ptrdiff_t(ratios.size() / 10);
    std::nth_element(ratios.begin(), worstTenth, ratios.end());
    return *worstTenth;
}

} // namespace hv::panels::test
