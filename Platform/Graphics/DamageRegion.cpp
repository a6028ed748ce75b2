#include "Platform/Graphics/DamageRegion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace platform {

namespace {

// Far beyond any bitmap, and far enough from the int limits that widths and
// sums of pixel coordinates cannot overflow.
constexpr double coordinateLimit = 1 << 30;

int pixelCoordinate(double value)
{
    return static_cast<int>(std::clamp(value, -coordinateLimit, coordinateLimit));
}

// What one pass over the kept rectangles tells of a new one. Nothing is
// removed during the pass, so the growth is measured over the same
// rectangles as the merge that follows.
struct KeptScan {
    std::optional<std::size_t> holder; // a kept rectangle that holds it
    bool holdsSome = false;            // it holds a kept rectangle
    std::size_t leastGrown = 0;        // when asked: the one it grows least
};

// The pass runs a hundred times for every small shape drawn into a busy
// frame, so it takes four kept rectangles at a time, one in each lane of a
// vector, without branches. Containment is compared exactly in integers;
// the growth, a choice between rectangles only, in single precision (exact
// for areas below 2^24 pixels, far beyond a screen).
using IntLanes = std::int32_t __attribute__((vector_size(16)));
using FloatLanes = float __attribute__((vector_size(16)));

bool anyLane(IntLanes mask)
{
#if defined(__SSE2__)
    return _mm_movemask_epi8(__m128i(mask)) != 0;
#else
    return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
#endif
}

// The sides of four rectangles, a rectangle in each lane.
struct FourSides {
    IntLanes left, top, right, bottom;
};

FourSides sidesOf(const PixelRect* k)
{
    static_assert(sizeof(PixelRect) == 4 * sizeof(std::int32_t));
#if defined(__SSE2__)
    // Four whole loads turned about: lanes filled one value at a time would
    // go through memory, which costs more than the comparisons.
    __m128 a = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(k)));
    __m128 b = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(k + 1)));
    __m128 c = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(k + 2)));
    __m128 d = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(k + 3)));
    _MM_TRANSPOSE4_PS(a, b, c, d);
    return { IntLanes(_mm_castps_si128(a)), IntLanes(_mm_castps_si128(b)), IntLanes(_mm_castps_si128(c)), IntLanes(_mm_castps_si128(d)) };
#else
    return { { k[0].left, k[1].left, k[2].left, k[3].left }, { k[0].top, k[1].top, k[2].top, k[3].top },
        { k[0].right, k[1].right, k[2].right, k[3].right }, { k[0].bottom, k[1].bottom, k[2].bottom, k[3].bottom } };
#endif
}

FloatLanes floats(IntLanes lanes)
{
    return __builtin_convertvector(lanes, FloatLanes);
}

FloatLanes lesser(FloatLanes a, FloatLanes b)
{
    return a < b ? a : b;
}

FloatLanes greater(FloatLanes a, FloatLanes b)
{
    return a > b ? a : b;
}

// Whether `rect` holds a kept rectangle other than the one at `skip`.
bool holdsAnyBut(const std::vector<PixelRect>& kept, const PixelRect& rect, std::size_t skip)
{
    const std::size_t blocks = kept.size() / 4 * 4;
    const IntLanes left { rect.left, rect.left, rect.left, rect.left }, top { rect.top, rect.top, rect.top, rect.top };
    const IntLanes right { rect.right, rect.right, rect.right, rect.right }, bottom { rect.bottom, rect.bottom, rect.bottom, rect.bottom };
    const IntLanes skipped { int(skip), int(skip), int(skip), int(skip) };
    IntLanes holds {};
    for (std::size_t i = 0; i < blocks; i += 4) {
        const auto [kl, kt, kr, kb] = sidesOf(kept.data() + i);
        const IntLanes index { int(i), int(i + 1), int(i + 2), int(i + 3) };
        holds |= (left <= kl) & (top <= kt) & (right >= kr) & (bottom >= kb) & (index != skipped);
    }
    if (anyLane(holds))
        return true;
    for (std::size_t i = blocks; i < kept.size(); ++i) {
        if (i != skip && rect.contains(kept[i]))
            return true;
    }
    return false;
}

KeptScan scanKept(const std::vector<PixelRect>& kept, const PixelRect& rect, bool growthAsked)
{
    KeptScan scan;
    const std::size_t count = kept.size();
    const std::size_t blocks = count / 4 * 4;
    const IntLanes left { rect.left, rect.left, rect.left, rect.left }, top { rect.top, rect.top, rect.top, rect.top };
    const IntLanes right { rect.right, rect.right, rect.right, rect.right }, bottom { rect.bottom, rect.bottom, rect.bottom, rect.bottom };
    const FloatLanes leftF = floats(left), topF = floats(top), rightF = floats(right), bottomF = floats(bottom);
    IntLanes holdsSome {};
    FloatLanes leastGrowth = FloatLanes {} + INFINITY;
    IntLanes leastIndex {};
    for (std::size_t i = 0; i < blocks; i += 4) {
        const auto [kl, kt, kr, kb] = sidesOf(kept.data() + i);
        const IntLanes holds = (kl <= left) & (kt <= top) & (kr >= right) & (kb >= bottom);
        if (anyLane(holds)) {
            for (std::size_t lane = 0; lane < 4; ++lane) {
                if (holds[lane])
                    return { i + lane, false, 0 };
            }
        }
        holdsSome |= (left <= kl) & (top <= kt) & (right >= kr) & (bottom >= kb);
        if (growthAsked) {
            const FloatLanes klF = floats(kl), ktF = floats(kt), krF = floats(kr), kbF = floats(kb);
            const FloatLanes growth = (greater(krF, rightF) - lesser(klF, leftF)) * (greater(kbF, bottomF) - lesser(ktF, topF)) - (krF - klF) * (kbF - ktF);
            const IntLanes index { int(i), int(i + 1), int(i + 2), int(i + 3) };
            const IntLanes better = growth < leastGrowth;
            leastGrowth = better ? growth : leastGrowth;
            leastIndex = better ? index : leastIndex;
        }
    }
    scan.holdsSome = anyLane(holdsSome);
    float least = INFINITY;
    for (std::size_t lane = 0; lane < 4 && blocks > 0; ++lane) {
        const bool better = leastGrowth[lane] < least || (leastGrowth[lane] == least && std::size_t(leastIndex[lane]) < scan.leastGrown);
        if (better) {
            least = leastGrowth[lane];
            scan.leastGrown = std::size_t(leastIndex[lane]);
        }
    }
    // The last few, one at a time.
    for (std::size_t i = blocks; i < count; ++i) {
        const PixelRect& k = kept[i];
        if (k.contains(rect))
            return { i, false, 0 };
        scan.holdsSome |= rect.contains(k);
        if (growthAsked) {
            const float growth = (std::max(float(k.right), rightF[0]) - std::min(float(k.left), leftF[0]))
                    * (std::max(float(k.bottom), bottomF[0]) - std::min(float(k.top), topF[0]))
                - (float(k.right) - float(k.left)) * (float(k.bottom) - float(k.top));
            if (growth < least) {
                least = growth;
                scan.leastGrown = i;
            }
        }
    }
    return scan;
}

// Adds to `out` the parts of `rect` outside `cut`: the bands above and below
// it at full width, then those left and right of it between them.
void appendOutside(const PixelRect& rect, const PixelRect& cut, std::vector<PixelRect>& out)
{
    const PixelRect overlap = rect.intersection(cut);
    if (overlap.isEmpty()) {
        out.push_back(rect);
        return;
    }
    if (rect.top < overlap.top)
        out.push_back({ rect.left, rect.top, rect.right, overlap.top });
    if (overlap.bottom < rect.bottom)
        out.push_back({ rect.left, overlap.bottom, rect.right, rect.bottom });
    if (rect.left < overlap.left)
        out.push_back({ rect.left, overlap.top, overlap.left, overlap.bottom });
    if (overlap.right < rect.right)
        out.push_back({ overlap.right, overlap.top, rect.right, overlap.bottom });
}

} // namespace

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
    // Drawing is mostly coherent (the glyphs of one word, the parts of one
    // sprite): the rectangle that took the last one often holds this one.
    if (m_lastTaken < m_rects.size() && m_rects[m_lastTaken].contains(rect))
        return;
    const KeptScan scan = scanKept(m_rects, rect, m_rects.size() >= maxRects);
    if (scan.holder) {
        m_lastTaken = *scan.holder;
        return;
    }
    if (scan.holdsSome)
        std::erase_if(m_rects, [&](const PixelRect& kept) { return rect.contains(kept); });
    if (m_rects.size() < maxRects) {
        m_rects.push_back(rect);
        m_lastTaken = m_rects.size() - 1;
        return;
    }
    // Full: the rectangle joins the one whose union with it adds the fewest
    // pixels that neither held.
    m_rects[scan.leastGrown] = m_rects[scan.leastGrown].united(rect);
    m_lastTaken = dropRectsInside(m_rects[scan.leastGrown], scan.leastGrown);
}

void DamageRegion::add(const DamageRegion& other)
{
    // Another region's rectangles already hold none of each other.
    if (m_rects.empty()) {
        *this = other;
        return;
    }
    for (const PixelRect& rect : other.m_rects)
        add(rect);
}

std::size_t DamageRegion::dropRectsInside(const PixelRect& rect, std::size_t keep)
{
    if (!holdsAnyBut(m_rects, rect, keep))
        return keep;
    for (std::size_t i = m_rects.size(); i-- > 0;) {
        if (i != keep && rect.contains(m_rects[i])) {
            m_rects.erase(m_rects.begin() + std::ptrdiff_t(i));
            if (i < keep)
                --keep;
        }
    }
    return keep;
}

PixelRect DamageRegion::bounds() const
{
    PixelRect result;
    for (const PixelRect& rect : m_rects)
        result = result.united(rect);
    return result;
}

std::vector<PixelRect> DamageRegion::disjointRects() const
{
    std::vector<PixelRect> largestFirst = m_rects;
    std::stable_sort(largestFirst.begin(), largestFirst.end(), [](const PixelRect& a, const PixelRect& b) { return a.area() > b.area(); });
    std::vector<PixelRect> disjoint;
    std::vector<PixelRect> pieces, outside;
    for (const PixelRect& rect : largestFirst) {
        // What earlier rectangles left of this one; they overlap none of
        // each other, so each piece is cut by each of them in turn.
        pieces.assign(1, rect);
        const std::size_t earlier = disjoint.size();
        for (std::size_t i = 0; i < earlier && !pieces.empty(); ++i) {
            // Most earlier rectangles lie apart from this one, and so from
            // each of its pieces: those leave the pieces as they are.
            if (rect.intersection(disjoint[i]).isEmpty())
                continue;
            outside.clear();
            for (const PixelRect& piece : pieces)
                appendOutside(piece, disjoint[i], outside);
            std::swap(pieces, outside);
        }
        disjoint.insert(disjoint.end(), pieces.begin(), pieces.end());
    }
    return disjoint;
}

DamageRegion DamageRegion::intersection(const PixelRect& limit) const
{
    // Mostly asked of a region that lies within the limit already (a
    // bitmap's changes, limited to the bitmap).
    if (limit.contains(bounds()))
        return *this;
    DamageRegion result;
    for (const PixelRect& rect : m_rects)
        result.add(rect.intersection(limit));
    return result;
}

} // namespace platform
