/*
 * Fits the image into the rectangle, measures the result in device pixels, and draws a cached
 * resampled copy when both sides are smaller than the image's, else the image itself.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/HVFittedImageDrawing.h"

#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmark.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Image.h"

#include <cmath>

namespace hv {

void HVFittedImageDrawing::draw(platform::GraphicsContext& context, const platform::Image& image, const platform::Rect& rect)
{
    const auto destination = HVRainbowWordmark::fittedRect({ double(image.pixelWidth()), double(image.pixelHeight()) }, rect);
    if (destination.isEmpty())
        return;
    const double scale = HVRainbowWordmark::displayScale(context);
    // Rounded up so a partly covered device pixel still counts: 100.2 points at scale 2 make
    // 200.4, so 201 pixels.
    const double width = std::ceil(destination.width() * scale);
    const double height = std::ceil(destination.height() * scale);
    const auto quality = platform::InterpolationQuality::high;
    // Only ever smaller: a copy larger than the image would add nothing.
    const bool smaller = width >= 1 && height >= 1 && width < image.pixelWidth() && height < image.pixelHeight();
    const platform::Image drawn = smaller ? m_copies.resampled(image, int(width), int(height), quality) : image;
    // Gives the caller its own interpolation quality back on return.
    platform::GraphicsStateSaver saver(context);
    context.setInterpolationQuality(quality);
    context.drawImage(drawn, destination);
}

} // namespace hv
