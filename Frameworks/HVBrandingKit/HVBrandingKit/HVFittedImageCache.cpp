/*
 * Draws an image from a kept copy that is already scaled to the size in pixels it is shown at. The
 * draw method derives that size from the fitted rectangle and the display scale, remakes its
 * single entry when the image or the size differs, and then paints the copy. When no copy can be
 * made, it scales the image straight into the context.
 */
#include "Frameworks/HVBrandingKit/HVBrandingKit/HVFittedImageCache.h"

#include "Frameworks/HVBrandingKit/HVBrandingKit/HVRainbowWordmark.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <cmath>

namespace hv {

void HVFittedImageCache::draw(platform::GraphicsContext& context, const platform::Image& image, const platform::Rect& rect)
{
    const auto destination = HVRainbowWordmark::fittedRect({ double(image.pixelWidth()), double(image.pixelHeight()) }, rect);
    if (destination.isEmpty())
        return;
    platform::GraphicsStateSaver saver(context);
    const double scale = HVRainbowWordmark::displayScale(context);
    const double width = std::round(destination.width() * scale);
    const double height = std::round(destination.height() * scale);
    // Negated so that a size that is not a number, which fails every comparison, also takes the
    // direct path. Past this test both sides fit an int: 100.4 points at scale 2 become 201
    // pixels.
    if (!(width >= 1 && height >= 1 && width <= platform::Image::maxSide && height <= platform::Image::maxSide)) {
        context.setInterpolationQuality(platform::InterpolationQuality::high);
        context.drawImage(image, destination);
        return;
    }
    const int pixelWidth = int(width);
    const int pixelHeight = int(height);
    if (!m_entry || m_entry->source.data() != image.data() || m_entry->pixelWidth != pixelWidth || m_entry->pixelHeight != pixelHeight) {
        // Dropped first, so a bitmap that cannot be made leaves no outdated entry behind.
        m_entry.reset();
        auto bitmap = platform::BitmapContext::make(pixelWidth, pixelHeight);
        if (!bitmap) {
            context.setInterpolationQuality(platform::InterpolationQuality::high);
            context.drawImage(image, destination);
            return;
        }
        bitmap->setInterpolationQuality(platform::InterpolationQuality::high);
        bitmap->drawImage(image, bitmap->bounds());
        m_entry = Entry { image, pixelWidth, pixelHeight, bitmap->makeImage() };
    }
    // Already at the pixel size: a plain copy where the pixels line up.
    context.setInterpolationQuality(platform::InterpolationQuality::low);
    context.drawImage(m_entry->fitted, destination);
}

} // namespace hv
