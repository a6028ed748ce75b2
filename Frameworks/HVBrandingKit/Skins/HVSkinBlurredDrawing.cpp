#include "Frameworks/HVBrandingKit/Skins/HVSkinBlurredDrawing.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GaussianBlur.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Image.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// Pixel sides kept within what an image holds before they become integers.
int pixelSide(double points, double scale)
{
    const double pixels = std::ceil(points * scale);
    if (!(pixels >= 1))
        return 1;
    return int(std::min(pixels, double(platform::Image::maxSide)));
}

} // namespace

void drawBlurred(platform::GraphicsContext& context, const platform::Rect& area, double radius,
    const std::function<void(platform::GraphicsContext&)>& draw)
{
    if (!(std::isfinite(radius) && radius > 0)) {
        draw(context);
        return;
    }
    if (area.isEmpty() || !std::isfinite(area.width()) || !std::isfinite(area.height()))
        return;
    const double scale = std::max(context.backingScale(), 1.0);
    // The blur spreads about three deviations; SwiftUI's radius is one
    // deviation's width on each side of the Gaussian's centre.
    const double sigmaPoints = radius / 2;
    const double marginPoints = std::min(3 * sigmaPoints, 4096.0);
    const platform::Rect padded { area.minX() - marginPoints, area.minY() - marginPoints, area.width() + 2 * marginPoints,
        area.height() + 2 * marginPoints };
    auto layer = platform::BitmapContext::make(pixelSide(padded.width(), scale), pixelSide(padded.height(), scale), scale);
    if (!layer)
        return;
    layer->translate(-padded.minX(), -padded.minY());
    draw(*layer);
    const auto blurred = platform::gaussianBlurred(layer->makeImage(), sigmaPoints * scale, 0);
    if (blurred)
        context.drawImage(*blurred, padded);
}

} // namespace hv
