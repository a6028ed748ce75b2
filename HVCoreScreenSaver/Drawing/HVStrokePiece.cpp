#include "HVCoreScreenSaver/Drawing/HVStrokePiece.h"

namespace hv {

namespace {

// The same compiled for machines with wider registers: four columns in one.
__attribute__((target("avx2"))) void levelsInWideRegisters(const HVStrokePiece& piece, const HVStrokePiece::Row& row, int from, int to, std::uint8_t* out)
{
    piece.levels(row, from, to, out);
}

} // namespace

void HVStrokePiece::levelsWide(const Row& row, int from, int to, std::uint8_t* out) const
{
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        levelsInWideRegisters(*this, row, from, to, out);
    else
        levels(row, from, to, out);
}

} // namespace hv
