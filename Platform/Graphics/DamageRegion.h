#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A rectangle of whole device pixels of a bitmap: columns left..<right, rows
// top..<bottom, row 0 the top row.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool isEmpty() const { return right <= left || bottom <= top; }
    // Sides are measured in 64 bits: wild extents reach past half the int range.
    int width() const { return isEmpty() ? 0 : clampedSide(std::int64_t(right) - left); }
    int height() const { return isEmpty() ? 0 : clampedSide(std::int64_t(bottom) - top); }
    std::int64_t area() const { return std::int64_t(width()) * height(); }
    bool contains(const PixelRect& other) const
    {
        return other.isEmpty() || (left <= other.left && top <= other.top && right >= other.right && bottom >= other.bottom);
    }
    PixelRect intersection(const PixelRect& other) const;
    // The smallest rectangle holding both; an empty one adds nothing.
    PixelRect united(const PixelRect& other) const;

    // The pixels a drawing inside device-space extents x0...x1, y0...y1 may
    // touch, with one pixel more on every side for antialiasing. Extents that
    // are not numbers give `fallback`.
    static PixelRect covering(double x0, double y0, double x1, double y1, const PixelRect& fallback);

    friend bool operator==(const PixelRect&, const PixelRect&) = default;

private:
    static int clampedSide(std::int64_t side) { return side > std::int64_t(INT32_MAX) ? INT32_MAX : int(side); }
};

// Where a bitmap changed: rectangles that together hold every changed pixel
// (they may hold more, and may overlap). Past `maxRects` a new rectangle
// merges with the one it grows least. Enough are kept for a few hundred small
// shapes scattered over a frame (stars, sprites) to stay apart.
class DamageRegion {
public:
    static constexpr std::size_t maxRects = 128;

    DamageRegion() = default;
    explicit DamageRegion(const PixelRect& rect) { add(rect); }

    void add(const PixelRect& rect);
    void add(const DamageRegion& other);
    void clear()
    {
        m_rects.clear();
        m_lastTaken = 0;
    }

    bool isEmpty() const { return m_rects.empty(); }
    const std::vector<PixelRect>& rects() const { return m_rects; }
    // The smallest rectangle holding the whole region.
    PixelRect bounds() const;
    // The region's pixels as rectangles of which no two overlap: sent or
    // copied rectangle by rectangle, each pixel then goes once. The larger
    // rectangles stay whole; the parts of smaller ones outside them follow.
    std::vector<PixelRect> disjointRects() const;
    // The region limited to `rect`.
    DamageRegion intersection(const PixelRect& rect) const;

private:
    // Removes the rectangles `rect` holds but the one at `keep`; gives where
    // that one is now.
    std::size_t dropRectsInside(const PixelRect& rect, std::size_t keep);

    std::vector<PixelRect> m_rects;
    // Where the last rectangle added went, the first one asked next time.
    std::size_t m_lastTaken = 0;
};

// A point in the history of a bitmap's changes, to ask later what changed
// since. The default mark belongs to no bitmap.
struct DamageMark {
    std::uint64_t bitmap = 0;
    std::uint64_t epoch = 0;
    friend bool operator==(const DamageMark&, const DamageMark&) = default;
};

} // namespace platform
