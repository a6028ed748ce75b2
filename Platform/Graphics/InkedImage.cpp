#include "Platform/Graphics/InkedImage.h"

#include <array>

namespace platform {

namespace {

// The ink's pixels (left, top, right, bottom; rows from the top) with one
// more on every side that has room for it: that pixel is clear, since the
// ink stops short of it. No ink keeps the top-left pixel alone.
std::array<int, 4> inkWithRing(const Image& whole)
{
    const Rect pixels(0, 0, whole.pixelWidth(), whole.pixelHeight());
    const Rect ink = whole.inkedBounds();
    if (ink.isEmpty())
        return { 0, 0, 1, 1 };
    // Whole pixels within the image: the bounds come from a scan of it.
    const Rect ringed = ink.insetBy(-1, -1).intersection(pixels);
    return { static_cast<int>(ringed.minX()), static_cast<int>(ringed.minY()), static_cast<int>(ringed.maxX()), static_cast<int>(ringed.maxY()) };
}

} // namespace

InkedImage::InkedImage(const Image& whole)
    : m_cutout { 0, 0, whole.pixelWidth(), whole.pixelHeight(), whole.pointSize() }
    , m_image(whole)
{
    const auto [left, top, right, bottom] = inkWithRing(whole);
    if (left == 0 && top == 0 && right == whole.pixelWidth() && bottom == whole.pixelHeight())
        return;
    if (auto part = whole.cropped({ double(left), double(top), double(right - left), double(bottom - top) })) {
        m_image = std::move(*part);
        m_cutout.left = left;
        m_cutout.top = top;
    }
}

void InkedImage::draw(GraphicsContext& context, const Rect& dest) const
{
    context.drawCutout(m_image, dest, m_cutout);
}

} // namespace platform
