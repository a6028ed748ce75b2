/*
 * Draws one optional image, scaled and centred in its view. The setters store a value and ask for
 * a redraw; imageRect works out the destination afresh on each call, and drawRect paints into it.
 */
#include "Platform/UI/ImageView.h"

#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace platform {

ImageView::ImageView(Rect frame)
    : View(frame)
{
    setAccessibilityRole("image");
}

ImageView::~ImageView() = default;

void ImageView::setImage(std::optional<Image> image)
{
    m_image = std::move(image);
    setNeedsDisplay(true);
}

void ImageView::setImageScaling(ImageScaling scaling)
{
    m_scaling = scaling;
    setNeedsDisplay(true);
}

Rect ImageView::imageRect() const
{
    Rect b = bounds();
    if (!m_image || b.isEmpty())
        return {};
    Size size = m_image->pointSize();
    // The negated comparisons turn away NaN as well as zero, which would otherwise divide the
    // bounds below.
    if (!(size.width > 0) || !(size.height > 0))
        return {};
    if (m_scaling == ImageScaling::axesIndependently)
        return { b.minX(), b.minY(), b.width(), b.height() };
    double factor = 1;
    // The tighter axis decides: a 200 by 100 image in 100 by 100 bounds gives min(0.5, 1) = 0.5
    // and is drawn 100 by 50.
    double fit = std::min(b.width() / size.width, b.height() / size.height);
    if (m_scaling == ImageScaling::proportionallyUpOrDown)
        factor = fit;
    else if (m_scaling == ImageScaling::proportionallyDown)
        factor = std::min(1.0, fit);
    Size drawn { size.width * factor, size.height * factor };
    return { b.midX() - drawn.width / 2, b.midY() - drawn.height / 2, drawn.width, drawn.height };
}

void ImageView::drawRect(Rect)
{
    auto* context = GraphicsContext::current();
    Rect dest = imageRect();
    if (!context || !m_image || dest.isEmpty())
        return;
    context->drawImage(*m_image, dest);
}

} // namespace platform
