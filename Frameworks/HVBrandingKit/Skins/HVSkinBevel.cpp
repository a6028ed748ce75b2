/*
 * Paints a square ring in layers: a gradient clipped to the band, a thin dark line along the outer
 * edge, then a focus or contrast ring further in. Later layers cover earlier ones, so the order
 * matters. The view's drawRect passes its stored values to the static draw, which can also paint
 * the ring without a view.
 */
#include "Frameworks/HVBrandingKit/Skins/HVSkinBevel.h"

#include "Frameworks/HVBrandingKit/Skins/HVSkinDiagonal.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"

#include <cmath>

namespace hv {

namespace {

// Strokes `area` inside its edge.
void strokeInside(platform::GraphicsContext& context, const platform::Rect& area, double width)
{
    // A stroke straddles its path, so a width of 3 needs an inset of 1.5 to stay inside the area.
    const auto inset = area.insetBy(width / 2, width / 2);
    if (inset.isEmpty() || !(width > 0))
        return;
    context.setLineWidth(width);
    context.strokeRect(inset);
}

} // namespace

HVSkinBevel::HVSkinBevel(HVSkinStyle style, double width, bool focused, platform::Rect frame)
    : View(frame)
    , m_style(style)
    , m_width(std::isfinite(width) && width > 0 ? width : 0)
    , m_focused(focused)
{
    setHitTestingDisabled(true);
    setAccessibilityElement(false);
}

void HVSkinBevel::draw(platform::GraphicsContext& context, const platform::Rect& area, const HVSkinStyle& style, double width, bool focused,
    platform::LayoutDirection direction)
{
    if (area.isEmpty())
        return;
    platform::GraphicsStateSaver saver(context);
    if (width > 0) {
        // Restored at the end of this block, so the band's clip does not cut the lines stroked
        // afterwards.
        platform::GraphicsStateSaver ring(context);
        platform::Path outer;
        outer.addRect(area);
        const auto inside = area.insetBy(width, width);
        if (!inside.isEmpty())
            outer.addRect(inside);
        // Under the even-odd rule the inner rectangle is a hole; without one, the gradient fills
        // the whole area.
        context.clipToPath(outer, platform::FillRule::evenOdd);
        const auto diagonal = HVSkinDiagonal::topLeadingToBottomTrailing(area, direction);
        context.drawLinearGradient(platform::Gradient::evenlySpaced(style.bevelColors()), diagonal.from, diagonal.to);
    }
    context.setStrokeColor(platform::Color::black(0.6));
    strokeInside(context, area, 0.6);
    if (!(focused || style.increaseContrast()))
        return;
    const auto ring = area.insetBy(0.35 * width, 0.35 * width);
    // On light finishes black goes under the white line for contrast. Both share an outer edge, so
    // when focused 1.5 of the 3 points of black stay visible inside the white.
    if (isLight(style.requestedFinish())) {
        context.setStrokeColor(platform::Color::black());
        strokeInside(context, ring, focused ? 3 : 2.5);
    }
    context.setStrokeColor(platform::Color::white(focused ? 1 : 0.55));
    strokeInside(context, ring, focused ? 1.5 : 1);
}

void HVSkinBevel::drawRect(platform::Rect)
{
    if (auto* context = platform::GraphicsContext::current())
        draw(*context, bounds(), m_style, m_width, m_focused, userInterfaceLayoutDirection());
}

} // namespace hv
