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

// A blot of colour that spreads from the centre of the screen as a random
// walk of small squares, mirrored left to right (and, when chosen, top to
// bottom) like folded paper; every 100 ticks the screen clears and a new blot
// starts a little further round the colour circle. A cycle's walk depends on
// the seed, the cycle and the rectangle's size; it is kept for those three.
//
// The blot grows in the frame bitmap it is shown in: each tick's 80 marks
// are painted as one fill in their band's colour, so a frame that still
// holds the blot drawn last gets only the ticks that became due since the
// one before painted. A blot painted from the cycle's start paints the same
// ticks the same way, so any frame looks the same however it was reached.
// The walk and what is remembered of the last frame are caches: reset()
// drops them. [main thread]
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
    // Paints the marks of ticks `first` through `last` of cycle `cycle` into
    // `area` of `context`: each tick's 80 marks as squares (and their mirror
    // images) in one fill of their band's colour. With `within`, only the
    // squares that may reach it.
    static void paintTicks(platform::GraphicsContext& context, platform::Rect area, const std::vector<platform::Point>& marks,
        std::uint64_t cycle, bool mirrored, std::int64_t first, std::int64_t last,
        const std::optional<platform::Rect>& within = std::nullopt);

    void render(platform::Rect in, const HVFrame& frame) override;
    void reset() override;

    const std::vector<platform::Point>& marks() const { return m_marks; }
    // The last tick the last frame shows; -1 before the first frame.
    std::int64_t paintedTick() const { return m_paintedTick; }

private:
    struct WalkKey {
        std::uint64_t seed = 0;
        std::uint64_t cycle = 0;
        platform::Size size;
        friend bool operator==(const WalkKey&, const WalkKey&) = default;
    };
    struct PictureKey {
        WalkKey walk;
        bool mirrored = false;
        double scale = 1; // pixels per point
        friend bool operator==(const PictureKey&, const PictureKey&) = default;
    };

    std::vector<platform::Point> m_marks;
    std::optional<WalkKey> m_cached;
    // Squares under a clip are laid as they are whole.
    HVHeldPicture m_picture { HVHeldPicture::Repaint::clipped };
    PictureKey m_pictureKey;
    std::int64_t m_paintedTick = -1;
};

} // namespace hv
