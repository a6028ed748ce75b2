#include "HVCoreScreenSaver/Drawing/HVStrokePiece.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace hv::HVStrokePieceTests {
namespace {

// Pieces of every slant and width, short and long, level and upright,
// with butt and round ends, cut by the limit: from a fixed stream of
// numbers, so a failure names the same piece every run.
std::vector<HVStrokePiece> strokePieceSamples()
{
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state](double low, double high) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return low + (high - low) * static_cast<double>(state >> 11) / static_cast<double>(1ull << 53);
    };
    const std::array<int, 4> limit { 3, 2, 157, 118 };
    std::vector<HVStrokePiece> pieces;
    for (int i = 0; i < 400; ++i) {
        const platform::Point a { next(-20, 180), next(-20, 140) };
        platform::Point b { next(-20, 180), next(-20, 140) };
        if (i % 7 == 0)
            b.y = a.y; // level
        else if (i % 7 == 1)
            b.x = a.x; // upright
        else if (i % 7 == 2)
            b = { a.x + next(-2, 2), a.y + next(-2, 2) }; // shorter than it is wide
        const double half = i % 3 == 0 ? next(0.1, 0.5) : next(0.5, 4);
        if (const auto piece = HVStrokePiece::make(a, b, half, i % 2 == 0, i % 4 == 1, limit))
            pieces.push_back(*piece);
    }
    return pieces;
}

// A row's columns hold every pixel the piece covers: its levels three
// columns to either side, within the limit, are all 0.
TEST(HVStrokePiece, ARowsColumnsHoldAllItCovers)
{
    const auto pieces = strokePieceSamples();
    ASSERT_GT(pieces.size(), 300u);
    std::array<std::uint8_t, 256> levels {};
    int covered = 0;
    for (const HVStrokePiece& piece : pieces) {
        for (int row = piece.top(); row < piece.bottom(); ++row) {
            const HVStrokePiece::Row at = piece.row(row);
            const int from = std::max(at.to > at.from ? at.from - 3 : 3, 3);
            const int to = std::min(at.to > at.from ? at.to + 3 : 157, 157);
            piece.levels(at, from, to, levels.data());
            for (int column = from; column < to; ++column) {
                const std::uint8_t level = levels[static_cast<std::size_t>(column - from)];
                covered += level != 0 && column >= at.from && column < at.to;
                if (column < at.from || column >= at.to) {
                    ASSERT_EQ(level, 0) << "row " << row << ", column " << column << " outside " << at.from << "..<" << at.to;
                }
            }
        }
    }
    EXPECT_GT(covered, 10000);
}

// Worked out with the widest registers the machine has or two columns at
// a time, every level is the same.
TEST(HVStrokePiece, LevelsAreTheSameInRegistersOfAnyWidth)
{
    std::array<std::uint8_t, 256> narrow {}, wide {};
    for (const HVStrokePiece& piece : strokePieceSamples()) {
        for (int row = piece.top(); row < piece.bottom(); ++row) {
            const HVStrokePiece::Row at = piece.row(row);
            if (at.to <= at.from)
                continue;
            piece.levels(at, at.from, at.to, narrow.data());
            piece.levelsWide(at, at.from, at.to, wide.data());
            for (int i = 0; i < at.to - at.from; ++i)
                ASSERT_EQ(narrow[static_cast<std::size_t>(i)], wide[static_cast<std::size_t>(i)]) << "row " << row << ", column " << at.from + i;
        }
    }
}

} // namespace
} // namespace hv::HVStrokePieceTests
