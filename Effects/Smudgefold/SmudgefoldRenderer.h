#pragma once

#include "HVCoreScreenSaver/HVEffectRenderer.h"
#include "HVCoreScreenSaver/HVPreferences.h"
#include "Platform/Graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Bundle;
}

namespace hv {

// A blot of colour that spreads from the centre of the screen as a random
// walk of small squares, mirrored left to right (and, when chosen, top to
// bottom) like folded paper; every 100 ticks the screen clears and a new blot
// starts a little further round the colour circle. A cycle's walk depends on
// the seed, the cycle and the rectangle's size; it is kept for those three
// and reset() drops it. [main thread]
class SmudgefoldRenderer final : public HVEffectRenderer {
public:
    static constexpr std::uint64_t cycleLength = 100;
    static constexpr int markCount = 8000;
    static constexpr int marksPerTick = 80;
    static constexpr int marksPerBand = 400;
    // Added per cycle to the frame seed, wrapping, to seed the cycle's walk.
    static constexpr std::uint64_t cycleStride = 0xD1B54A32D192ED03;

    // Never fails: the effect loads nothing and keeps nothing of the bundle.
    static std::shared_ptr<SmudgefoldRenderer> make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read);
    SmudgefoldRenderer(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    SmudgefoldRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;
    ~SmudgefoldRenderer() override;

    // The 8000 positions of cycle `cycle`'s walk in a rectangle of `size`,
    // relative to its lower-left corner.
    static std::vector<platform::Point> walk(std::uint64_t seed, std::uint64_t cycle, platform::Size size);
    // Marks shown at `tick` of a cycle: 80 at first and 80 more per tick.
    static int shownMarks(std::uint64_t tick);

    void render(platform::Rect in, const HVFrame& frame) override;
    void reset() override;

    const std::vector<platform::Point>& marks() const { return m_marks; }

private:
    struct WalkKey {
        std::uint64_t seed = 0;
        std::uint64_t cycle = 0;
        platform::Size size;
        friend bool operator==(const WalkKey&, const WalkKey&) = default;
    };

    std::vector<platform::Point> m_marks;
    std::optional<WalkKey> m_cached;
};

} // namespace hv
