/*
 * Paints a vertical gradient, blue at the top, into the current graphics context, and nothing when
 * there is none.
 */
#include "Gallery/GalleryBackdrop.h"

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace gallery {

void GalleryBackdrop::drawRect(platform::Rect)
{
    auto* context = platform::GraphicsContext::current();
    if (!context)
        return;
    // The whole bounds, not the dirty part, so a partial redraw keeps the gradient's position.
    const auto area = bounds();
    const platform::Gradient gradient(platform::Color::rgb(0.05, 0.09, 0.2), platform::Color::rgb(0.01, 0.01, 0.03));
    context->drawLinearGradient(gradient, { area.midX(), area.maxY() }, { area.midX(), area.minY() });
}

} // namespace gallery
