#include "HVCoreScreenSaver/HVStrokePiece.h"

namespace hv {

// Compiled a second time for machines with the wider registers, chosen
// when the library loads: four columns in one register instead of two.
__attribute__((target_clones("avx2", "default"))) void HVStrokePiece::levelsWide(const Row& row, int from, int to, std::uint8_t* out) const
{
    levels(row, from, to, out);
}

} // namespace hv
