#include "Platform/Graphics/DamageRegion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// Far beyond any bitmap, and far enough from the int limits that widths and
// sums of pixel coordinates cannot overflow.
constexpr double coordinateLimit = 1 << 30;

int pixelCoordinate(double value)
{
    return static_cast<int>(std::clamp(value, -coordinateLimit, coordinateLimit));
}

} // namespace

bool PixelRect::contains(const PixelRect& other) const
{
    return other.isEmpty() || (left <= other.left && top <= other.top && right >= other.right && bottom >= other.bottom);
}

PixelRect PixelRect::intersection(const PixelRect& other) const
{
    PixelRect result { std::max(left, other.left), std::max(top, other.top), std::min(right, other.right), std::min(bottom, other.bottom) };
    return result.isEmpty() ? PixelRect {} : result;
}

PixelRect PixelRect::united(const PixelRect& other) const
{
    if (other.isEmpty())
        return isEmpty() ? PixelRect {} : *this;
    if (isEmpty())
        return other;
    return { std::min(left, other.left), std::min(top, other.top), std::max(right, other.right), std::max(bottom, other.bottom) };
}

PixelRect PixelRect::covering(double x0, double y0, double x1, double y1, const PixelRect& fallback)
{
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1))
        return fallback;
    return { pixelCoordinate(std::floor(std::min(x0, x1)) - 1), pixelCoordinate(std::floor(std::min(y0, y1)) - 1),
        pixelCoordinate(std::ceil(std::max(x0, x1)) + 1), pixelCoordinate(std::ceil(std::max(y0, y1)) + 1) };
}

void DamageRegion::add(const PixelRect& rect)
{
    if (rect.isEmpty())
        return;
    for (const PixelRect& kept : m_rects) {
        if (kept.contains(rect))
            return;
    }
    std::erase_if(m_rects, [&](const PixelRect& kept) { return rect.contains(kept); });
    if (m_rects.size() < maxRects) {
        m_rects.push_back(rect);
        return;
    }
    // Full: the rectangle joins the one whose union with it adds the fewest
    // pixels that neither held.
    std::size_t best = 0;
    std::int64_t bestGrowth = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < m_rects.size(); ++i) {
        const std::int64_t growth = m_rects[i].united(rect).area() - m_rects[i].area();
        if (growth < bestGrowth) {
            bestGrowth = growth;
            best = i;
        }
    }
    m_rects[best] = m_rects[best].united(rect);
    dropRectsInside(m_rects[best], best);
}

void DamageRegion::add(const DamageRegion& other)
{
    for (const PixelRect& rect : other.m_rects)
        add(rect);
}

void DamageRegion::dropRectsInside(const PixelRect& rect, std::size_t keep)
{
    for (std::size_t i = m_rects.size(); i-- > 0;) {
        if (i != keep && rect.contains(m_rects[i])) {
            m_rects.erase(m_rects.begin() + std::ptrdiff_t(i));
            if (i < keep)
                --keep;
        }
    }
}

PixelRect DamageRegion::bounds() const
{
    PixelRect result;
    for (const PixelRect& rect : m_rects)
        result = result.united(rect);
    return result;
}

DamageRegion DamageRegion::intersection(const PixelRect& limit) const
{
    DamageRegion result;
    for (const PixelRect& rect : m_rects)
        result.add(rect.intersection(limit));
    return result;
}

} // namespace platform
