#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Image.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>

namespace hv {

// The flying icons' pictures made ready once: each image scaled to its icon
// size and turned to one of `turnSteps` angles inside its panel's square, at
// the panel's pixel density, so that a step of the burst copies finished
// pixels instead of scaling and rotating every icon again. Angles are rounded
// to the nearest step (under 1.5° off). Pictures are made when first asked
// for and kept up to `byteBudget`; past it none is kept and the caller draws
// the image itself. [main thread]
class HV_EXPORT HVFlyingIconSprites {
public:
    static constexpr int turnSteps = 128;
    static constexpr std::size_t byteBudget = 32u << 20;

    // The picture of `image` drawn as an `iconSize` square turned by
    // `rotation` radians (counter-clockwise) about the middle of an `edge`
    // square, `scale` pixels per point, with the edge's point size; null when
    // the budget is spent, a size is not positive and finite, or the square
    // does not come out as whole pixels.
    const platform::Image* sprite(const platform::Image& image, double iconSize, double edge, double rotation, double scale);
    // The nearest step of a turn, 0...turnSteps − 1 (0 for a rotation that is not finite).
    static int turnStep(double rotation);

    void clear();
    std::size_t bytes() const { return m_bytes; }
    std::size_t count() const { return m_sprites.size(); }

private:
    // The image's pixels (its identity while kept), icon size, edge and
    // scale (as bits of their values), and the step.
    using Key = std::tuple<const void*, std::uint64_t, std::uint64_t, std::uint64_t, int>;
    struct Entry {
        platform::Image source; // keeps the pixels, and so the key, alive
        platform::Image sprite;
    };

    std::map<Key, Entry> m_sprites;
    std::size_t m_bytes = 0;
};

} // namespace hv
