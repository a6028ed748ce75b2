#include "Platform/Graphics/SymbolImage.h"

#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// One symbol in its own space: x in 0...aspect, y in 0...1, y up. Strokes are
// drawn with the weight's line width and round ends; fills are solid.
struct Outline {
    Path strokes;
    Path fills;
};

struct SymbolDefinition {
    std::string_view name;
    double aspect;
    Outline (*outline)();
};

Outline shareOutline()
{
    // An open tray with an arrow rising out of it.
    Outline outline;
    auto& tray = outline.strokes;
    tray.moveTo({ 0.26, 0.62 });
    tray.lineTo({ 0, 0.62 });
    tray.lineTo({ 0, 0 });
    tray.lineTo({ 0.84, 0 });
    tray.lineTo({ 0.84, 0.62 });
    tray.lineTo({ 0.58, 0.62 });
    tray.moveTo({ 0.42, 0.3 });
    tray.lineTo({ 0.42, 1 });
    tray.moveTo({ 0.22, 0.8 });
    tray.lineTo({ 0.42, 1 });
    tray.lineTo({ 0.62, 0.8 });
    return outline;
}

Outline crossOutline()
{
    Outline outline;
    outline.strokes.moveTo({ 0, 0 });
    outline.strokes.lineTo({ 1, 1 });
    outline.strokes.moveTo({ 0, 1 });
    outline.strokes.lineTo({ 1, 0 });
    return outline;
}

Outline infoOutline()
{
    Outline outline;
    outline.strokes.addOval({ 0, 0, 1, 1 });
    outline.strokes.moveTo({ 0.5, 0.22 });
    outline.strokes.lineTo({ 0.5, 0.52 });
    outline.fills.addOval({ 0.44, 0.66, 0.12, 0.12 });
    return outline;
}

Outline counterclockwiseOutline()
{
    // A circle open at the top, running counter-clockwise from its top-left
    // end to an arrowhead at its top-right end.
    constexpr double degree = std::numbers::pi / 180;
    const Point centre { 0.5, 0.5 };
    constexpr double radius = 0.5;
    Outline outline;
    const double start = 120 * degree;
    const double end = 420 * degree;
    outline.strokes.moveTo({ centre.x + radius * std::cos(start), centre.y + radius * std::sin(start) });
    outline.strokes.addArc(centre, radius, start, end, false);
    const Point tip { centre.x + radius * std::cos(end), centre.y + radius * std::sin(end) };
    // The head's two barbs, folded back from the direction of travel.
    const double travel = end + std::numbers::pi / 2;
    constexpr double barb = 0.24;
    for (const double side : { -1.0, 1.0 }) {
        const double angle = travel + std::numbers::pi + side * 40 * degree;
        outline.strokes.moveTo({ tip.x + barb * std::cos(angle), tip.y + barb * std::sin(angle) });
        outline.strokes.lineTo(tip);
    }
    return outline;
}

Outline checkOutline()
{
    Outline outline;
    outline.strokes.moveTo({ 0, 0.5 });
    outline.strokes.lineTo({ 0.36, 0.1 });
    outline.strokes.lineTo({ 1, 0.9 });
    return outline;
}

constexpr std::array<SymbolDefinition, 5> definitions { {
    { "square.and.arrow.up", 0.84, shareOutline },
    { "xmark", 1, crossOutline },
    { "info.circle", 1, infoOutline },
    { "arrow.counterclockwise", 1, counterclockwiseOutline },
    { "checkmark", 1, checkOutline },
} };

// Line width as a share of the symbol's height.
double strokeShare(SymbolWeight weight)
{
    static constexpr std::array<double, 9> shares { 0.03, 0.045, 0.065, 0.085, 0.1, 0.115, 0.13, 0.15, 0.17 };
    const auto index = static_cast<std::size_t>(weight);
    return index < shares.size() ? shares[index] : shares[3];
}

} // namespace

std::optional<SymbolImage> SymbolImage::named(std::string_view systemName)
{
    for (std::size_t index = 0; index < definitions.size(); ++index)
        if (definitions[index].name == systemName)
            return SymbolImage(std::string(systemName), static_cast<int>(index));
    return std::nullopt;
}

const std::vector<std::string>& SymbolImage::knownNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const auto& definition : definitions)
            list.emplace_back(definition.name);
        return list;
    }();
    return names;
}

double SymbolImage::aspectRatio() const
{
    return definitions[static_cast<std::size_t>(m_index)].aspect;
}

void SymbolImage::draw(GraphicsContext& context, const Rect& box, const Color& color, SymbolWeight weight, bool enabled) const
{
    const auto& definition = definitions[static_cast<std::size_t>(m_index)];
    if (box.isEmpty() || !std::isfinite(box.width()) || !std::isfinite(box.height()))
        return;
    // The line width follows the symbol's height; the outline is then fitted
    // inside the box less half a line on every side so the strokes stay in.
    const double lineWidth = strokeShare(weight) * std::min(box.width() / definition.aspect, box.height());
    const double unit = std::min((box.width() - lineWidth) / definition.aspect, box.height() - lineWidth);
    if (!(unit > 0))
        return;
    const double x = box.midX() - unit * definition.aspect / 2;
    const double y = box.midY() - unit / 2;
    const auto place = AffineTransform::makeTranslation(x, y).scaled(unit, unit);
    const auto outline = definition.outline();

    GraphicsStateSaver saver(context);
    const auto ink = enabled ? color : color.withAlpha(color.alpha() * disabledOpacity);
    context.setFillColor(ink);
    context.setStrokeColor(ink);
    StrokeStyle style;
    style.lineWidth = lineWidth;
    style.cap = LineCap::round;
    style.join = LineJoin::round;
    context.setStrokeStyle(style);
    if (!outline.strokes.isEmpty())
        context.strokePath(outline.strokes.transformed(place));
    if (!outline.fills.isEmpty())
        context.fillPath(outline.fills.transformed(place));
}

} // namespace platform
