#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVFlyingIconView.h"

#include "Platform/Graphics/GraphicsContext.h"

#include <cmath>

namespace hv {

namespace {

bool onWholePixels(double value, double scale)
{
    const double pixels = value * scale;
    return std::fabs(pixels - std::round(pixels)) < 1e-9;
}

// Whether the context maps the rectangle onto whole device pixels, unscaled
// and unturned, so a picture of its pixel size is copied as it stands.
bool mapsOntoWholePixels(const platform::GraphicsContext& context, const platform::Rect& rect)
{
    const auto& t = context.currentTransform();
    const double scale = context.backingScale();
    return t.a == 1 && t.d == 1 && t.b == 0 && t.c == 0 && onWholePixels(t.tx + rect.minX(), scale) && onWholePixels(t.ty + rect.minY(), scale);
}

} // namespace

HVFlyingIconView::HVFlyingIconView(platform::Rect frame)
    : View(frame)
{
}

const platform::Image* HVFlyingIconView::sprite(double scale)
{
    const auto middle = bounds();
    if (!sprites || !image || middle.width() != middle.height())
        return nullptr;
    return sprites->sprite(*image, imageSize, middle.width(), rotation, scale);
}

void HVFlyingIconView::drawRect(platform::Rect dirtyRect)
{
    auto* context = platform::GraphicsContext::current();
    if (!image || !context)
        return;
    {
        platform::GraphicsStateSaver saver(*context);
        context->setCompositingOperation(platform::CompositingOperation::copy);
        context->setFillColor(platform::Color::clear());
        context->fillRect(dirtyRect);
    }
    const auto middle = bounds();
    if (mapsOntoWholePixels(*context, middle)) {
        if (const auto* picture = sprite(context->backingScale())) {
            platform::GraphicsStateSaver saver(*context);
            context->setInterpolationQuality(platform::InterpolationQuality::none);
            context->drawImage(*picture, middle);
            return;
        }
    }
    platform::GraphicsStateSaver saver(*context);
    context->translate(middle.midX(), middle.midY());
    context->rotate(rotation);
    // Bilinear: the best filter's convolution under a rotation costs about
    // a millisecond per icon, forty of them every sixtieth of a second.
    context->setInterpolationQuality(platform::InterpolationQuality::medium);
    context->drawImage(*image, { -imageSize / 2, -imageSize / 2, imageSize, imageSize });
}

} // namespace hv
