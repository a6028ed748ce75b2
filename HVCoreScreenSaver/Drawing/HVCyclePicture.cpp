/*
 * Keeps a picture in an off-screen bitmap so that it can be drawn into other contexts. start makes
 * a black bitmap for a size and scale, the caller paints through canvas, and drawInto copies the
 * result to a target. The bitmap pointer is the only sign that a picture exists: clear or a failed
 * start leaves it null.
 */
#include "HVCoreScreenSaver/Drawing/HVCyclePicture.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// Pixels for a side of `points` at `scale`, at least one pixel; the clamp
// keeps the conversion defined for any size that fits.
int pixelsFor(double points, double scale)
{
    // Rounds up so a fraction of a pixel is still covered: 100.25 points at scale 2 gives 201
    // pixels.
    return static_cast<int>(std::clamp(std::ceil(points * scale), 1.0, HVCyclePicture::largestSide));
}

} // namespace

HVCyclePicture::HVCyclePicture() = default;
HVCyclePicture::~HVCyclePicture() = default;
HVCyclePicture::HVCyclePicture(HVCyclePicture&&) noexcept = default;
HVCyclePicture& HVCyclePicture::operator=(HVCyclePicture&&) noexcept = default;

double HVCyclePicture::scaleFor(const platform::GraphicsContext* target)
{
    return target ? target->backingScale() : 1;
}

bool HVCyclePicture::fits(platform::Size size, double scale)
{
    // Written so that not-a-number sides and scales do not fit either.
    if (!(scale > 0) || !std::isfinite(scale) || !(size.width > 0) || !(size.height > 0))
        return false;
    return size.width * scale <= largestSide && size.height * scale <= largestSide;
}

bool HVCyclePicture::start(platform::Size size, double scale)
{
    // The old picture goes first, so a start that fails leaves none behind and its memory is free
    // before the new bitmap is made.
    m_bitmap.reset();
    if (!fits(size, scale))
        return false;
    m_bitmap = platform::BitmapContext::make(pixelsFor(size.width, scale), pixelsFor(size.height, scale), scale);
    if (!m_bitmap)
        return false;
    m_size = size;
    platform::GraphicsStateSaver saved(*m_bitmap);
    m_bitmap->setFillColor(platform::Color::black());
    m_bitmap->fillRect(m_bitmap->bounds());
    return true;
}

void HVCyclePicture::clear()
{
    m_bitmap.reset();
}

platform::GraphicsContext& HVCyclePicture::canvas()
{
    // Valid only after start has returned true and until clear; without a bitmap this dereferences
    // null.
    return *m_bitmap;
}

void HVCyclePicture::drawInto(platform::GraphicsContext& target, platform::Rect rect) const
{
    if (!m_bitmap)
        return;
    const platform::Size whole = m_bitmap->size();
    if (whole == rect.size) {
        target.drawBitmap(*m_bitmap, rect);
        return;
    }
    // On a size mismatch the picture keeps its own size, anchored at the origin of rect and
    // clipped to it, and is not stretched to fit.
    platform::GraphicsStateSaver saved(target);
    target.clipToRect(rect);
    target.drawBitmap(*m_bitmap, { rect.origin, whole });
}

} // namespace hv
