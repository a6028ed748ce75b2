#pragma once

#include "HVCoreScreenSaver/Drawing/HVHeldPicture.h"
#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "Platform/Graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Bundle;
class GraphicsContext;
}

namespace hv {

// Eight colonies of branching growth rise from the bottom of the screen into
// a reef, each in its own hue, their branches thinning as they spread, shown
// segment by segment until the screen clears and a new reef grows. The reef
// of a cycle depends only on the seed and the cycle; how much of it shows
// depends only on the tick within the cycle. The grown reef is a cache of
// the current cycle, kept by its seed.
//
// Segments are opaque and shown in growth order, so the reef grows in the
// frame bitmap it is shown in: a frame that still holds the reef drawn last
// gets only the segments that became due since the one before stroked. Each
// tick's segments are stroked the same way whether they are painted one
// tick at a time or from the cycle's start, so any frame looks the same
// however it was reached. Reef and what is remembered of the last frame are
// caches: reset() drops them. [main thread]
class ReefgrowRenderer final : public HVEffectRenderer {
public:
    static constexpr std::uint64_t cycleLength = 1000;
    static constexpr std::size_t largestSegmentCount = 2048;
    static constexpr int generations = 48;

    // One segment of the reef in unit coordinates (fractions of the width
    // and height from the lower-left corner), its hue (only the fractional
    // part matters) and its width in points at scale 1.
    struct Segment {
        platform::Point a;
        platform::Point b;
        double hue = 0;
        double width = 0;
        friend bool operator==(const Segment&, const Segment&) = default;
    };

    // Never fails: the effect loads nothing and keeps nothing of the bundle.
    static std::shared_ptr<ReefgrowRenderer> make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read);
    ReefgrowRenderer(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    ReefgrowRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;
    ~ReefgrowRenderer() override;

    // The reef grown from `seed`, in growth order (at most 2048 segments).
    static std::vector<Segment> growReef(std::uint64_t seed);
    // Segments shown at `tick` of a cycle: 8 at first and 4 more per tick.
    static std::size_t shownSegments(std::uint64_t tick);
    // Strokes segments `first` ..< `last` of `reef` into `area` of `context`:
    // the segments of one tick that share a hue and width as one path.
    static void paintSegments(platform::GraphicsContext& context, platform::Rect area, const std::vector<Segment>& reef,
        std::size_t first, std::size_t last);

    void render(platform::Rect in, const HVFrame& frame) override;
    void reset() override;

    const std::vector<Segment>& segments() const { return m_segments; }
    // How many segments the last frame shows.
    std::size_t paintedSegments() const { return m_painted; }

private:
    struct PictureKey {
        std::uint64_t seed = 0;
        platform::Size size;
        double scale = 1; // pixels per point
        friend bool operator==(const PictureKey&, const PictureKey&) = default;
    };

    void grow(std::uint64_t seed);

    std::vector<Segment> m_segments;
    std::optional<std::uint64_t> m_cachedSeed;
    // Strokes under a clip are laid otherwise: what is drawn over the reef
    // is given back by painting it whole.
    HVHeldPicture m_picture { HVHeldPicture::Repaint::whole };
    PictureKey m_pictureKey;
    std::size_t m_painted = 0;
};

} // namespace hv
