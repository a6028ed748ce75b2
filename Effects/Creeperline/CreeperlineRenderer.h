#pragma once

#include "HVCoreScreenSaver/Drawing/HVHeldPicture.h"
#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "Platform/Graphics/Geometry.h"

#include <array>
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

// Green climbing stems that grow up from the bottom of the screen one after
// another, wavering and curling at the tip and sprouting leaves on alternate
// sides, until the screen clears and a new set grows. The stems of a cycle
// depend only on the seed and the cycle; how much of them shows depends only
// on the tick within the cycle. The grown stems are a cache of the current
// cycle, kept by the seed and the number of stems they were grown for.
//
// A stem is complete 40 ticks after it starts and the next one starts 45
// ticks after it, so at most one stem grows at a time, above all the others.
// The complete stems are painted once into the frame bitmap they are shown
// in: a frame that still holds them gets the pixels under the last frame's
// growing stem put back as they were before it, then only the stems
// completed since, and then the growing stem. Stems and
// what is remembered of the last frame are caches: reset() drops them.
// [main thread]
class CreeperlineRenderer final : public HVEffectRenderer {
public:
    static constexpr int segmentsPerStem = 80;
    static constexpr std::int64_t ticksBetweenStems = 45;
    static constexpr std::int64_t ticksStandingComplete = 240;
    // One stem: 81 points in unit coordinates (fractions of the width and
    // height from the lower-left corner).
    using Stem = std::array<platform::Point, segmentsPerStem + 1>;

    // Where a tick falls in the series of cycles.
    struct CyclePosition {
        std::uint64_t cycle = 0;
        std::int64_t tick = 0; // tick within the cycle
        friend bool operator==(const CyclePosition&, const CyclePosition&) = default;
    };

    // Never fails: the effect loads nothing and keeps nothing of the bundle.
    static std::shared_ptr<CreeperlineRenderer> make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read);
    CreeperlineRenderer(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    CreeperlineRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;
    ~CreeperlineRenderer() override;

    // A cycle of `quantity` stems lasts 45 × quantity + 240 ticks.
    static CyclePosition position(std::uint64_t tick, std::int64_t quantity);
    // The `quantity` stems grown from `seed`, in drawing order.
    static std::vector<Stem> growStems(std::uint64_t seed, std::int64_t quantity);
    // Segments of stem `index` shown at `tick` of its cycle: two per tick from
    // tick 45 × index on, at most 80; 0 before the stem has started.
    static int visibleSegments(std::int64_t tick, std::int64_t index);
    // Draws the first `visible` segments of stem `index` into `area` of
    // `context`, and its leaves at every tenth point shown.
    static void drawStem(platform::GraphicsContext& context, platform::Rect area, const Stem& stem, std::int64_t index, int visible);

    void render(platform::Rect in, const HVFrame& frame) override;
    void reset() override;

    const std::vector<Stem>& stems() const { return m_stems; }
    // How many complete stems the last frame shows.
    std::size_t paintedStems() const { return m_paintedStems; }

private:
    struct GrowthKey {
        std::uint64_t seed = 0;
        std::int64_t quantity = 0;
        friend bool operator==(const GrowthKey&, const GrowthKey&) = default;
    };

    struct PictureKey {
        GrowthKey growth;
        platform::Size size;
        double scale = 1; // pixels per point
        friend bool operator==(const PictureKey&, const PictureKey&) = default;
    };

    void grow(const GrowthKey& key);
    // Draws the stems from `first` on that show at `tick`.
    void drawStems(platform::GraphicsContext& context, platform::Rect area, std::int64_t tick, std::size_t first) const;
    // Draws complete stems `first` ..< `end`.
    void drawCompleteStems(platform::GraphicsContext& context, platform::Rect area, std::size_t first, std::size_t end) const;
    // Where the stems from `first` on that show at `tick` may draw: a
    // rectangle for each run of ten segments.
    std::vector<platform::Rect> growingReach(platform::Rect area, std::int64_t tick, std::size_t first) const;

    std::vector<Stem> m_stems;
    std::optional<GrowthKey> m_cached;
    // Strokes and leaves under a clip are laid otherwise: what is drawn over
    // the stems is given back by painting them whole.
    HVHeldPicture m_picture { HVHeldPicture::Repaint::whole };
    PictureKey m_pictureKey;
    std::size_t m_paintedStems = 0;
};

} // namespace hv
