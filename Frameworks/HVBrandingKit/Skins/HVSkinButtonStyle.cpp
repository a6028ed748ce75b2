/*
 * Draws a skinned button from back to front: the gradient face, the border, then the symbol. The
 * pressed state picks the face and border colours, while the enabled state is passed only to the
 * symbol. Corner radius and symbol inset grow with the scale, but the border width does not.
 */
#include "Frameworks/HVBrandingKit/Skins/HVSkinButtonStyle.h"

#include "Frameworks/HVBrandingKit/Skins/HVSkinShellMetrics.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/ShapePaths.h"
#include "Platform/Graphics/SymbolImage.h"

#include <algorithm>

namespace hv {

double HVSkinButtonStyle::symbolInset() const
{
    return HVSkinShellMetrics::controlSymbolInset * scale;
}

platform::Rect HVSkinButtonStyle::symbolBox(const platform::Rect& bounds) const
{
    return bounds.insetBy(symbolInset(), symbolInset());
}

void HVSkinButtonStyle::draw(platform::GraphicsContext& context, const platform::Rect& bounds,
    const platform::SymbolImage* face, bool pressed, bool enabled) const
{
    if (bounds.isEmpty())
        return;
    const auto colors = style.buttonColors(pressed);
    {
        platform::GraphicsStateSaver saver(context);
        // The gradient has no shape of its own, so the clip gives it the rounded outline; the
        // saver drops the clip before the border is stroked.
        context.clipToPath(platform::continuousRoundedRectPath(bounds, cornerRadius()));
        // Top to bottom in y-up space.
        context.drawLinearGradient(platform::Gradient(colors.front(), colors.back()), { bounds.midX(), bounds.maxY() },
            { bounds.midX(), bounds.minY() });
    }
    {
        // Stroked inside the edge: the line's centre runs half a width in.
        platform::GraphicsStateSaver saver(context);
        const double width = borderWidth();
        context.setStrokeColor(style.chipBorderColor(pressed));
        context.setLineWidth(width);
        const auto edge = bounds.insetBy(width / 2, width / 2);
        // The radius shrinks with the inset to keep the corners concentric: a radius of 6 and a
        // width of 1 give 5.5. It stops at zero for very small scales.
        context.strokePath(platform::continuousRoundedRectPath(edge, std::max(cornerRadius() - width / 2, 0.0)));
    }
    if (face)
        face->draw(context, symbolBox(bounds), style.controlForeground(), platform::SymbolWeight::regular, enabled);
}

} // namespace hv
