#include "HVCoreScreenSaver/HVCyclePicture.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// One pixel per point, at least one pixel; the clamp keeps the conversion
// defined for any size that fits.
int pixelsFor(double points)
{
    return static_cast<int>(std::clamp(std::ceil(points), 1.0, HVCyclePicture::largestSide));
}

} // namespace

HVCyclePicture::HVCyclePicture() = default;
HVCyclePicture::~HVCyclePicture() = default;
HVCyclePicture::HVCyclePicture(HVCyclePicture&&) noexcept = default;
HVCyclePicture& HVCyclePicture::operator=(HVCyclePicture&&) noexcept = default;

bool HVCyclePicture::fits(platform::Size size)
{
    // Written so that not-a-number sides do not fit either.
    return size.width > 0 && size.height > 0 && size.width <= largestSide && size.height <= largestSide;
}

bool HVCyclePicture::start(platform::Size size)
{
    m_bitmap.reset();
    if (!fits(size))
        return false;
    m_bitmap = platform::BitmapContext::make(pixelsFor(size.width), pixelsFor(size.height));
    if (!m_bitmap)
        return false;
    m_size = size;
    platform::GraphicsStateSaver saved(*m_bitmap);
    m_bitmap->setFillColor(platform::Color::black());
    m_bitmap->fillRect(area());
    return true;
}

void HVCyclePicture::clear()
{
    m_bitmap.reset();
}

platform::GraphicsContext& HVCyclePicture::canvas()
{
    return *m_bitmap;
}

void HVCyclePicture::drawInto(platform::GraphicsContext& target, platform::Rect rect) const
{
    if (m_bitmap)
        target.drawBitmap(*m_bitmap, rect);
}

} // namespace hv
