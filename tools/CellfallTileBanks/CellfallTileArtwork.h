#pragma once

#include "Platform/Graphics/BitmapContext.h"

#include <memory>
#include <string>
#include <vector>

namespace hvtools {

// The Cellfall tile banks: strips of fourteen 26-point squares, bottom square
// first, each of squares 1 to 9 holding one hexagonal tile of a colour of the
// bank's look, drawn at two pixels per point. A tile is a flat-topped hexagon
// 26 points wide and tall, so that on the effect's 20-point column pitch the
// neighbouring columns interlock.
struct CellfallTileArtwork {
    static constexpr double squareSide = 26;
    static constexpr int squareCount = 14;
    static constexpr double scale = 2;

    // "hexes26", "autumn", "chalk", "organic", "classic".
    static const std::vector<std::string>& bankNames();
    // The strip of the named bank; null for an unknown name.
    static std::unique_ptr<platform::BitmapContext> draw(const std::string& bank);
};

} // namespace hvtools
