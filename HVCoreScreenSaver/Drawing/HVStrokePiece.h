#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hv {

// One straight piece of an antialiased stroke in device pixels (x rightward,
// y downward): `half` on each side of a→b, cut square at a butt end and
// rounded elsewhere so that the pieces of a line join, within the pixels of
// a limit (left, top, right, bottom). It answers row by row which columns it
// may touch and how much it covers each pixel there, in 255ths: a pixel is
// covered by how far its centre lies inside the edge, as a ramp one pixel
// wide, scaled down for a line under a pixel wide. [any thread]
class HV_EXPORT HVStrokePiece {
public:
    // Nothing when the piece has no length (its neighbours cover the spot)
    // or is longer than any number, or lies wholly outside the limit's rows.
    static std::optional<HVStrokePiece> make(platform::Point a, platform::Point b, double half, bool buttStart, bool buttEnd,
        const std::array<int, 4>& limit)
    {
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        if (!(length > 0) || !std::isfinite(length) || !(half >= 0) || !std::isfinite(half))
            return std::nullopt;
        HVStrokePiece piece;
        piece.m_a = a;
        piece.m_length = length;
        piece.m_ux = dx / length;
        piece.m_uy = dy / length;
        piece.m_band = half + 0.5;
        // Across a line under a pixel wide the ramp would cover (half + 0.5)²
        // where the line covers 2 × half: scaled to the line's own width.
        piece.m_gain = half < 0.5 ? 2 * half / (piece.m_band * piece.m_band) : 1.0;
        piece.m_buttStart = buttStart;
        piece.m_buttEnd = buttEnd;
        const auto [left, top, right, bottom] = limit;
        auto within = [](double v, int low, int high) { return std::clamp(v, static_cast<double>(low), static_cast<double>(high)); };
        piece.m_top = static_cast<int>(within(std::floor(std::min(a.y, b.y) - piece.m_band), top, bottom));
        piece.m_bottom = static_cast<int>(within(std::ceil(std::max(a.y, b.y) + piece.m_band), top, bottom));
        piece.m_firstColumn = within(std::floor(std::min(a.x, b.x) - piece.m_band), left, right);
        piece.m_endColumn = within(std::ceil(std::max(a.x, b.x) + piece.m_band), left, right);
        // A row's columns, as x from a, lie where |px uy - py ux| <= band
        // (a line across rows) and -band <= px ux + py uy <= length + band
        // (a line across columns): bounds that move a fixed step from row
        // to row, worked out here once as a slope and two starts, each
        // with the half pixel to a column's centre added, and a thousandth
        // of a pixel outward: a pixel that far past would be covered less
        // than half a 255th, so no rounding in the bounds drops a level.
        const double lowShift = a.x - 0.5 - boundsMargin, highShift = a.x - 0.5 + boundsMargin;
        piece.m_acrossRows = std::fabs(piece.m_uy) > flat;
        if (piece.m_acrossRows) {
            const double over = 1 / piece.m_uy;
            const double e1 = -piece.m_band * over, e2 = piece.m_band * over;
            piece.m_acrossSlope = piece.m_ux * over;
            piece.m_acrossLow = std::min(e1, e2) + lowShift;
            piece.m_acrossHigh = std::max(e1, e2) + highShift;
        }
        piece.m_acrossColumns = std::fabs(piece.m_ux) > flat;
        if (piece.m_acrossColumns) {
            const double over = 1 / piece.m_ux;
            const double e1 = -piece.m_band * over, e2 = (piece.m_length + piece.m_band) * over;
            piece.m_alongSlope = -piece.m_uy * over;
            piece.m_alongLow = std::min(e1, e2) + lowShift;
            piece.m_alongHigh = std::max(e1, e2) + highShift;
        }
        if (piece.m_bottom <= piece.m_top)
            return std::nullopt;
        return piece;
    }

    // The rows it may touch: top..<bottom.
    int top() const { return m_top; }
    int bottom() const { return m_bottom; }
    // Pixels it may touch, about: its length and ends by its width.
    double area() const { return (m_length + 2 * m_band) * 2 * m_band; }

    // One row of the piece: where the row's centre lies below a, and the
    // columns it may touch, from..<to (none when to <= from).
    struct Row {
        double py = 0;
        int from = 0;
        int to = 0;
    };
    [[gnu::always_inline]] Row row(int row) const
    {
        Row r;
        r.py = row + 0.5 - m_a.y;
        const double py = r.py;
        double low = -1e300, high = 1e300;
        if (m_acrossRows) {
            low = py * m_acrossSlope + m_acrossLow;
            high = py * m_acrossSlope + m_acrossHigh;
        } else if (std::fabs(py * m_ux) > m_band) {
            return r;
        }
        if (m_acrossColumns) {
            low = std::max(low, py * m_alongSlope + m_alongLow);
            high = std::min(high, py * m_alongSlope + m_alongHigh);
        } else if (py * m_uy < -m_band || py * m_uy > m_length + m_band) {
            return r;
        }
        r.from = static_cast<int>(std::clamp(std::ceil(low), m_firstColumn, m_endColumn));
        r.to = static_cast<int>(std::clamp(std::ceil(high), m_firstColumn, m_endColumn));
        return r;
    }

    // How much it covers each pixel of `row` from `from` to before `to`,
    // in 255ths, into `out` (one a column), four columns at a time: `out`
    // takes up to three entries more, the levels of the columns past `to`.
    // The same arithmetic lane by lane, in the same order, as one column at
    // a time, so registers of any width give the same bytes.
    [[gnu::always_inline]] void levels(const Row& row, int from, int to, std::uint8_t* out) const
    {
        const Quad zero {};
        const Quad one = zero + 1.0;
        const Quad ux = zero + m_ux, uy = zero + m_uy, band = zero + m_band;
        const Quad pyUy = zero + row.py * m_uy, pyUx = zero + row.py * m_ux;
        for (int column = from; column < to; column += 4) {
            const Quad px = (Quad { double(column), double(column + 1), double(column + 2), double(column + 3) } + 0.5) - m_a.x;
            const Quad along = px * ux + pyUy;
            // |px uy - py ux|: the sign bit cleared.
            const Quad across = reinterpret_cast<Quad>(reinterpret_cast<QuadMask>(px * uy - pyUx) & INT64_MAX);
            // Coverage across the line; past an end, cut there.
            const Quad inside = band - across;
            const Quad side = one < inside ? one : inside;
            Quad c = side;
            // Along runs one way across the columns, so its first and last
            // tell whether any column lies past an end.
            if (std::min(along[0], along[3]) < 0 || std::max(along[0], along[3]) > m_length)
                coverEnds(along, across, c);
            const QuadMask covered = (across < band) & (c > 0.0);
            storeLevels(__builtin_convertvector(covered ? (c * m_gain) * 255.0 + 0.5 : zero, Whole), out + (column - from));
        }
    }
    // The same, for long work: on a machine with wider registers, four
    // columns in one.
    void levelsWide(const Row& row, int from, int to, std::uint8_t* out) const;

private:
    HVStrokePiece() = default;

    // A direction part under this is taken as none.
    static constexpr double flat = 1e-9;
    // How far, in pixels, a row's bounds reach past the line's (see make).
    static constexpr double boundsMargin = 1e-3;

    // Four columns' values side by side: one vector register where the
    // machine has such, two halves where it has only the narrower kind.
    using Quad = double __attribute__((vector_size(32)));
    using QuadMask = std::int64_t __attribute__((vector_size(32)));
    using Whole = std::int32_t __attribute__((vector_size(16)));
    using Bytes = std::uint8_t __attribute__((vector_size(4)));

    // Four levels of 0...255 as bytes into `out`: packed in registers where
    // the machine has them, rather than lane by lane.
    [[gnu::always_inline]] static void storeLevels(Whole levels, std::uint8_t* out)
    {
#if defined(__SSE2__)
        __m128i words;
        std::memcpy(&words, &levels, sizeof words);
        const __m128i halves = _mm_packs_epi32(words, words);
        const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(halves, halves));
        std::memcpy(out, &bytes, sizeof bytes);
#else
        const Bytes narrow = __builtin_convertvector(levels, Bytes);
        std::memcpy(out, &narrow, sizeof narrow);
#endif
    }

    // Coverage of four pixels `along` the line from its start and `across`
    // it, into `c`, which holds how much they are covered across the line:
    // past an end, cut square at a butt end, rounded elsewhere so that the
    // pieces of a line join; as it was where they lie between the ends.
    // (Vectors this wide go by reference: by value they would pass in
    // registers only some machines have.)
    [[gnu::always_inline]] void coverEnds(const Quad& along, const Quad& across, Quad& c) const
    {
        const Quad side = c;
        const Quad zero {};
        const Quad one = zero + 1.0;
        const QuadMask before = along < 0.0;
        const QuadMask past = along > m_length;
        const Quad beyond = before ? along : along - m_length;
        const Quad ramp = before ? 0.5 + along : 0.5 - beyond;
        const Quad cut = side * (ramp < 0.0 ? zero : (one < ramp ? one : ramp));
        Quad distance = beyond * beyond + across * across;
        takeSquareRoot(distance);
        const Quad rounded = m_band - distance;
        const Quad round = one < rounded ? one : rounded;
        const QuadMask butt = before ? QuadMask {} + (m_buttStart ? -1 : 0) : QuadMask {} + (m_buttEnd ? -1 : 0);
        const Quad end = butt ? cut : round;
        c = (before | past) ? end : side;
    }

    // The square root of each lane, as exact as one at a time.
    [[gnu::always_inline]] static void takeSquareRoot(Quad& q)
    {
#if defined(__SSE2__)
        __m128d halves[2];
        std::memcpy(halves, &q, sizeof q);
        halves[0] = _mm_sqrt_pd(halves[0]);
        halves[1] = _mm_sqrt_pd(halves[1]);
        std::memcpy(&q, halves, sizeof q);
#else
        for (int i = 0; i < 4; ++i)
            q[i] = std::sqrt(q[i]);
#endif
    }

    platform::Point m_a;
    double m_length = 0;
    double m_ux = 0, m_uy = 0;
    // A row's bounds (see make): across the line, where it crosses rows,
    // and along it, where it crosses columns.
    double m_acrossSlope = 0, m_acrossLow = 0, m_acrossHigh = 0;
    double m_alongSlope = 0, m_alongLow = 0, m_alongHigh = 0;
    bool m_acrossRows = false, m_acrossColumns = false;
    // Nothing beyond this distance from the line or past its ends is touched.
    double m_band = 0;
    double m_gain = 1;
    double m_firstColumn = 0, m_endColumn = 0;
    int m_top = 0, m_bottom = 0;
    bool m_buttStart = false, m_buttEnd = false;
};

} // namespace hv
