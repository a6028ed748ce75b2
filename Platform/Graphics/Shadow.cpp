/*
 * Fills a path on top of its blurred shadow. The shape is rendered in the shadow colour into an
 * off-screen mask in base space, blurred, and drawn with the current transform cancelled. If the
 * shadow cannot be made, the path is still filled.
 */
#include "Platform/Graphics/Shadow.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GaussianBlur.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The shadow's shape, blurred, as an image placed in base space.
struct ShadowImage {
    Image image;
    Rect destination;
};

std::optional<ShadowImage> makeShadowImage(const GraphicsContext& context, const Path& path, const Shadow& shadow, FillRule rule)
{
    const auto& transform = context.currentTransform();
    const Rect box = path.transformed(transform).boundingBox();
    // Checked before the sizes are cast to int, where a huge or non-finite value would be
    // undefined.
    if (box.isEmpty() || !std::isfinite(box.width()) || !std::isfinite(box.height())
        || box.width() > Image::maxSide || box.height() > Image::maxSide)
        return std::nullopt;
    // Snaps to whole pixels: a box from 10.3 to 20.6 starts at 10 and is 11 wide.
    const double originX = std::floor(box.minX());
    const double originY = std::floor(box.minY());
    const int width = static_cast<int>(std::ceil(box.maxX() - originX));
    const int height = static_cast<int>(std::ceil(box.maxY() - originY));
    auto mask = BitmapContext::make(std::max(width, 1), std::max(height, 1));
    if (!mask)
        return std::nullopt;
    // Set before the transform so that it applies after it, moving the transformed shape to the
    // mask's corner.
    mask->translate(-originX, -originY);
    mask->concatTransform(transform);
    mask->setFillColor(shadow.color);
    mask->fillPath(path, rule);
    const double sigma = std::isfinite(shadow.blur) ? std::max(shadow.blur, 0.0) / 2 : 0;
    const int padding = gaussianBlurPadding(sigma);
    auto blurred = gaussianBlurred(mask->makeImage(), sigma, padding);
    if (!blurred)
        return std::nullopt;
    // Steps back by the padding the blur added. The offset is in base space, so the transform
    // neither scales nor turns it.
    const Rect destination(originX - padding + shadow.offset.width, originY - padding + shadow.offset.height,
        blurred->pixelWidth(), blurred->pixelHeight());
    return ShadowImage { std::move(*blurred), destination };
}

} // namespace

void fillPathWithShadow(GraphicsContext& context, const Path& path, const Shadow& shadow, FillRule rule)
{
    if (auto shadowImage = makeShadowImage(context, path, shadow, rule)) {
        if (const auto toBase = context.currentTransform().inverted()) {
            // Puts the caller's transform back before the path is filled below.
            GraphicsStateSaver saver(context);
            context.concatTransform(*toBase);
            context.drawImage(shadowImage->image, shadowImage->destination);
        }
    }
    context.fillPath(path, rule);
}

} // namespace platform
