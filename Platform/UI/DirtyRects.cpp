/*
 * Reduces a list of damaged rectangles to a few disjoint ones that still cover them.
 * mergedDirtyRects drops empty and non-finite input, rounds the rest outward, then joins one pair
 * per turn until nothing overlaps and the limit is met. No state is kept between calls.
 */
#include "Platform/UI/DirtyRects.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

Rect intersectRects(const Rect& a, const Rect& b)
{
    return a.intersection(b);
}

Rect uniteRects(const Rect& a, const Rect& b)
{
    if (a.isEmpty())
        return b.isEmpty() ? Rect {} : b;
    if (b.isEmpty())
        return a;
    const double left = std::min(a.minX(), b.minX());
    const double bottom = std::min(a.minY(), b.minY());
    return { left, bottom, std::max(a.maxX(), b.maxX()) - left, std::max(a.maxY(), b.maxY()) - bottom };
}

namespace {

Rect wholePoints(const Rect& r)
{
    const double left = std::floor(r.minX()), bottom = std::floor(r.minY());
    return { left, bottom, std::ceil(r.maxX()) - left, std::ceil(r.maxY()) - bottom };
}

double area(const Rect& r) { return r.isEmpty() ? 0 : r.width() * r.height(); }

} // namespace

std::vector<Rect> mergedDirtyRects(std::vector<Rect> rects, std::size_t maxRects)
{
    std::vector<Rect> merged;
    for (const auto& rect : rects) {
        if (!rect.isEmpty() && std::isfinite(rect.minX()) && std::isfinite(rect.minY()) && std::isfinite(rect.maxX()) && std::isfinite(rect.maxY()))
            merged.push_back(wholePoints(rect));
    }
    // With a limit of 0 the last rectangle would be paired with itself and erased.
    maxRects = std::max<std::size_t>(maxRects, 1);
    for (;;) {
        // The pair to join: any overlapping pair, else (over the limit) the
        // cheapest union.
        std::size_t first = 0, second = 0;
        double cheapest = std::numeric_limits<double>::infinity();
        bool overlapping = false;
        for (std::size_t i = 0; i < merged.size() && !overlapping; ++i) {
            for (std::size_t j = i + 1; j < merged.size(); ++j) {
                if (!intersectRects(merged[i], merged[j]).isEmpty()) {
                    first = i, second = j, overlapping = true;
                    break;
                }
                const double added = area(uniteRects(merged[i], merged[j])) - area(merged[i]) - area(merged[j]);
                if (added < cheapest)
                    cheapest = added, first = i, second = j;
            }
        }
        if (!overlapping && merged.size() <= maxRects)
            return merged;
        merged[first] = uniteRects(merged[first], merged[second]);
        // second is above first, so the joined rectangle keeps its index. It may now overlap
        // others, hence the search starts over; the list shrinks by one per turn, so the loop
        // ends.
        merged.erase(merged.begin() + std::ptrdiff_t(second));
    }
}

} // namespace platform
