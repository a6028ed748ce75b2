#include "HVCoreScreenSaver/HVStrokePiece.h"

#include <cstring>

namespace hv {

namespace {

// Four columns' values side by side: one vector register where the machine
// has such, two halves where it has only the narrower kind.
using Quad = double __attribute__((vector_size(32)));
using QuadMask = std::int64_t __attribute__((vector_size(32)));
using Whole = std::int32_t __attribute__((vector_size(16)));
using Bytes = std::uint8_t __attribute__((vector_size(4)));

} // namespace

double HVStrokePiece::endCoverage(double along, double across, double side) const
{
    // Cut square at a butt end, rounded elsewhere so that the pieces of a line join.
    if (along < 0)
        return m_buttStart ? side * std::clamp(0.5 + along, 0.0, 1.0) : std::min(m_band - std::sqrt(along * along + across * across), 1.0);
    const double beyond = along - m_length;
    return m_buttEnd ? side * std::clamp(0.5 - beyond, 0.0, 1.0) : std::min(m_band - std::sqrt(beyond * beyond + across * across), 1.0);
}

// The same arithmetic lane by lane, in the same order, as one column at a
// time: the wider registers of a machine that has them give the same bytes.
__attribute__((target_clones("avx2", "default"))) void HVStrokePiece::levels(const Row& row, int from, int to, std::uint8_t* out) const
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
        if (std::min(along[0], along[3]) < 0 || std::max(along[0], along[3]) > m_length) {
            for (int i = 0; i < 4; ++i) {
                if (along[i] < 0 || along[i] > m_length)
                    c[i] = endCoverage(along[i], across[i], side[i]);
            }
        }
        const QuadMask covered = (across < band) & (c > 0.0);
        const Bytes level = __builtin_convertvector(__builtin_convertvector(covered ? (c * m_gain) * 255.0 + 0.5 : zero, Whole), Bytes);
        std::memcpy(out + (column - from), &level, sizeof level);
    }
}

} // namespace hv
