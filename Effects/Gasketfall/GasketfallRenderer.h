#pragma once

#include "HVCoreScreenSaver/HVEffectRenderer.h"
#include "HVCoreScreenSaver/HVPreferences.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Path.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Bundle;
}

namespace hv {

// A triangle fractal grown by the chaos game (again and again halfway towards
// a randomly chosen corner), revealed dot by dot on black in one colour per
// corner, and started over with new dots every 800 ticks. The dots of the
// current cycle are generated once and kept, keyed by the cycle's seed, and
// so are the three corner paths of the last frame, keyed by the seed, the
// rectangle and the number of dots shown (all 12,000 for most of a cycle);
// reset() drops both. [main thread]
class GasketfallRenderer final : public HVEffectRenderer {
public:
    static constexpr std::uint64_t cycleTicks = 800;
    static constexpr std::size_t dotCount = 12'000;
    static constexpr int discardedSteps = 20;
    static constexpr std::array<platform::Point, 3> corners { platform::Point { 0.05, 0.05 }, platform::Point { 0.95, 0.05 },
        platform::Point { 0.5, 0.95 } };

    // One point of the game, in the unit square (y upward), and the corner
    // the game moved towards to reach it.
    struct Dot {
        platform::Point point;
        std::int64_t corner = 0;
        friend bool operator==(const Dot&, const Dot&) = default;
    };

    // Never fails: the effect loads nothing.
    static std::shared_ptr<GasketfallRenderer> make(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    GasketfallRenderer(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    GasketfallRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;

    // The seed of the cycle that holds `tick`: frame seed + tick / 800, wrapping.
    static std::uint64_t cycleSeed(std::uint64_t seed, std::uint64_t tick);
    // Dots shown at `tick`: 100 at the start of a cycle, 80 more per tick, at most all.
    static std::size_t visibleCount(std::uint64_t tick);
    // Side of one dot on a rectangle: 1/450 of its shorter side, at least 0.6.
    static double dotSide(platform::Rect rect);

    void render(platform::Rect in, const HVFrame& frame) override;
    void reset() override;

    // The cache: the seed its dots were made from (none when empty) and the dots.
    std::optional<std::uint64_t> cachedSeed() const { return m_cachedSeed; }
    const std::vector<Dot>& dots() const { return m_dots; }

private:
    // What the corner paths were built for.
    struct PathsKey {
        std::uint64_t seed = 0;
        platform::Rect rect;
        std::size_t shown = 0;
        friend bool operator==(const PathsKey&, const PathsKey&) = default;
    };

    // Rebuilds the dots for `seed` unless they are already for it.
    void generate(std::uint64_t seed);
    // The squares of the first `key.shown` dots in one path per corner.
    void buildPaths(const PathsKey& key);

    std::optional<std::uint64_t> m_cachedSeed;
    std::vector<Dot> m_dots;
    std::optional<PathsKey> m_pathsKey;
    std::array<platform::Path, 3> m_paths;
};

} // namespace hv
