#include "Frameworks/HVBrandingKit/HVBrandingKit/HVFlyingIconView.h"

#include "Platform/Graphics/GraphicsContext.h"

namespace hv {

HVFlyingIconView::HVFlyingIconView(platform::Rect frame)
    : View(frame)
{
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
    platform::GraphicsStateSaver saver(*context);
    const auto middle = bounds();
    context->translate(middle.midX(), middle.midY());
    context->rotate(rotation);
    // Bilinear: the best filter's convolution under a rotation costs about
    // a millisecond per icon, forty of them every sixtieth of a second.
    context->setInterpolationQuality(platform::InterpolationQuality::medium);
    context->drawImage(*image, { -imageSize / 2, -imageSize / 2, imageSize, imageSize });
}

} // namespace hv
