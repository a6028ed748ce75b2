/*
 * Draws a blurred black copy of the glass image and then lets the base class draw the letters over
 * it. drawRect fits the image for the display's scale into the bounds and asks shadowFor for a
 * shadow at the same pixel density, which is kept between draws. Without a context, an image or a
 * shadow only the base drawing runs.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/GameHeading/HVGameStatusWordmark.h"

#include "Platform/Graphics/GaussianBlur.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <vector>

namespace hv {

HVGameStatusWordmark::HVGameStatusWordmark(std::string text, HVRainbowGlassFinish finish, platform::Rect frame)
    : HVRainbowWordmark(std::move(text), finish, false, frame)
{
    setHitTestingDisabled(true);
}

// The glass image's coverage in black at the shadow's opacity, blurred. It is
// made again only when the renderer hands out another image.
const HVGameStatusWordmark::ShadowCache* HVGameStatusWordmark::shadowFor(const platform::Image& glass, double pixelsPerPoint)
{
    const double sigma = shadowRadius * pixelsPerPoint / 2;
    // The source address only identifies the image and is not read through; a new sigma over the
    // same image also makes the shadow anew.
    if (m_shadow && m_shadow->source == glass.data() && m_shadow->width == glass.pixelWidth()
        && m_shadow->height == glass.pixelHeight() && m_shadow->sigma == sigma)
        return &*m_shadow;
    m_shadow.reset();
    const auto& pixels = glass.pixels();
    std::vector<std::uint8_t> mask(pixels.size(), 0);
    // Only the alpha bytes are filled, so the colour stays black: 255 × 0.65 + 0.5 = 166.25 is
    // stored as 166.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        mask[i] = static_cast<std::uint8_t>(pixels[i] * shadowOpacity + 0.5);
    const auto shape = platform::Image::make(glass.pixelWidth(), glass.pixelHeight(), std::move(mask));
    if (!shape)
        return nullptr;
    const int padding = platform::gaussianBlurPadding(sigma);
    auto blurred = platform::gaussianBlurred(*shape, sigma, padding);
    if (!blurred)
        return nullptr;
    m_shadow = ShadowCache { glass.data(), glass.pixelWidth(), glass.pixelHeight(), sigma, std::move(*blurred), padding };
    return &*m_shadow;
}

void HVGameStatusWordmark::drawRect(platform::Rect dirtyRect)
{
    auto* context = platform::GraphicsContext::current();
    if (context) {
        const auto image = glassImage(displayScale(*context));
        const auto destination = image ? fittedRect({ double(image->pixelWidth()), double(image->pixelHeight()) }, bounds()) : platform::Rect {};
        if (!destination.isEmpty()) {
            const double pixelsPerPoint = image->pixelWidth() / destination.width();
            if (const auto* shadow = shadowFor(*image, pixelsPerPoint)) {
                // The blurred image has the padding on each side, so its rectangle grows by as
                // much in points to stay in register with the letters: 6 pixels at 2 per point add
                // 3 points.
                const double margin = shadow->padding / pixelsPerPoint;
                platform::GraphicsStateSaver saver(*context);
                context->setInterpolationQuality(platform::InterpolationQuality::high);
                context->drawImage(shadow->shadow, { destination.minX() - margin, destination.minY() - margin - shadowDrop,
                                                       destination.width() + 2 * margin, destination.height() + 2 * margin });
            }
        }
    }
    HVRainbowWordmark::drawRect(dirtyRect);
}

} // namespace hv
