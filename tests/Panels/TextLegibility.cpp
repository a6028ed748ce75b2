#include "tests/Panels/TextLegibility.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ColorContrast.h"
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

// A premultiplied pixel of the picture over the backdrop.
platform::Color shown(const platform::PixelRGBA8& pixel, const platform::Color& backdrop)
{
    const double a = pixel.a / 255.0;
    return platform::Color::rgb(pixel.r / 255.0 + backdrop.red() * (1 - a), pixel.g / 255.0 + backdrop.green() * (1 - a),
        pixel.b / 255.0 + backdrop.blue() * (1 - a));
}

// The picture's pixels (columns and rows from its top-left corner) that a
// rectangle of points covers.
struct PixelArea {
    int left = 0, top = 0, right = 0, bottom = 0;

    PixelArea(const platform::Rect& rect, const platform::Image& picture)
    {
        const double scale = picture.pixelWidth() / std::max(1.0, picture.pointSize().width);
        const double height = picture.pointSize().height;
        left = std::max(0, int(std::floor(rect.minX() * scale)));
        right = std::min(picture.pixelWidth(), int(std::ceil(rect.maxX() * scale)));
        top = std::max(0, int(std::floor((height - rect.maxY()) * scale)));
        bottom = std::min(picture.pixelHeight(), int(std::ceil((height - rect.minY()) * scale)));
    }
    bool isEmpty() const { return right <= left || bottom <= top; }
};

// Where the glyphs cover at least half of a pixel of `area` (any of it,
// for glyphs too thin to), as a mask of its size (row 0 on top); every
// pixel when there are no glyphs.
std::vector<bool> glyphMask(const DrawnText& text, const PixelArea& area, const platform::Image& picture)
{
    const int width = area.right - area.left, height = area.bottom - area.top;
    std::vector<bool> mask(std::size_t(width) * std::size_t(height), true);
    const double scale = picture.pixelWidth() / std::max(1.0, picture.pointSize().width);
    auto bitmap = text.glyphs.isEmpty() ? nullptr : platform::BitmapContext::make(width, height, scale);
    if (!bitmap)
        return mask;
    bitmap->translate(-area.left / scale, -(picture.pixelHeight() - area.bottom) / scale);
    bitmap->setFillColor(platform::Color::white());
    bitmap->fillPath(text.glyphs);
    for (const int least : { 128, 1 }) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                mask[std::size_t(y) * std::size_t(width) + std::size_t(x)] = bitmap->pixelAt(x, y).a >= least;
        }
        if (std::find(mask.begin(), mask.end(), true) != mask.end())
            break;
    }
    return mask;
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
        texts.push_back({ op.text, bounds, hasGlyphs ? operations[i - 1].path.transformed(op.transform) : platform::Path {},
            op.textColor.withAlpha(op.textColor.alpha() * op.alpha * opacities[i]), coverOf(operations, opacities, i, ink) });
    }
    return texts;
}

double legibility(const DrawnText& text, const platform::Image& behind, const platform::Color& backdrop)
{
    const PixelArea area(text.bounds, behind);
    if (area.isEmpty())
        return 21;
    const auto mask = glyphMask(text, area, behind);
    std::vector<double> ratios;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (!mask[std::size_t(y - area.top) * std::size_t(area.right - area.left) + std::size_t(x - area.left)])
                continue;
            const platform::Color under = shown(behind.pixelAt(x, y), backdrop);
            ratios.push_back(platform::contrastRatio(platform::composited(text.color, under), under));
        }
    }
    if (ratios.empty())
        return 21;
    const auto worstTenth = ratios.begin() + std::ptrdiff_t(ratios.size() / 10);
    std::nth_element(ratios.begin(), worstTenth, ratios.end());
    return *worstTenth;
}

} // namespace hv::panels::test
