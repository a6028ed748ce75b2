#pragma once

#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "Platform/Graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Bundle;
}

namespace hv {

class HVSpriteCells;

// An icon drifts across an 800 x 500 field stretched to the view, bouncing
// off its edges; every 45 ticks a coloured marble pops out of it, flies,
// falls, bounces on the floor and off the side walls, and clicks when it
// bounces. Nothing is kept between frames: the icon and every live marble are
// computed again from the tick and the seed (each marble by replaying its
// flight from its birth), and the same computation decides the picture and
// the sounds of a frame. [main thread]
class PebblerunRenderer final : public HVEffectRenderer {
public:
    static constexpr const char* marbleSheetName = "marbles_draft_prepped.tiff";
    static constexpr const char* iconSheetName = "icon_128.tiff";
    static constexpr std::uint64_t birthInterval = 45;
    static constexpr std::uint64_t lifetime = 630;
    static constexpr std::uint64_t ballSeedStride = 0xD1B54A32D192ED03;

    // One marble, in the field: lower-left corner, velocity per tick, colour
    // (1...8, its cell in the marble sheet), and whether it bounced in its
    // latest step.
    struct Ball {
        double x = 0, y = 0;
        double vx = 0, vy = 0;
        std::int64_t color = 1;
        bool hit = false;
        bool alive = true;
        friend bool operator==(const Ball&, const Ball&) = default;
    };

    // The icon at a tick: its lower-left corner in the field, and whether it
    // bounced off an edge at that tick.
    struct Source {
        platform::Point position;
        bool bounced = false;
    };

    // Everything a frame shows and sounds.
    struct Scene {
        Source icon;
        std::vector<Ball> balls; // oldest first
        // Whether anything bounced: the frame clicks.
        bool clicks() const;
    };

    // Null, after the sheet's own failure event, when either sheet cannot be opened.
    static std::shared_ptr<PebblerunRenderer> make(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    PebblerunRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;
    ~PebblerunRenderer() override;

    static Source source(std::uint64_t tick, std::uint64_t seed);
    // One tick of a marble's flight: move, meet the side walls (only above
    // their tops at height 100; below them it flies past), fall, bounce on the
    // floor. False when the marble has left the field.
    static bool advance(Ball& ball);
    static std::vector<Ball> balls(std::uint64_t tick, std::uint64_t seed);
    static Scene scene(std::uint64_t tick, std::uint64_t seed);
    // Birth numbers of the marbles that may be alive at `tick`: the last 15
    // births, none before the first.
    static std::pair<std::int64_t, std::int64_t> candidateBirths(std::uint64_t tick);
    // The source rectangle of marble colour `color` in the marble sheet.
    static platform::Rect marbleCell(std::int64_t color);

    std::vector<std::string> soundNames() const override;
    bool soundEnabled() const override;
    std::vector<std::string> sounds(platform::Rect in, const HVFrame& frame) override;
    void render(platform::Rect in, const HVFrame& frame) override;

    // The cells of the two sheets the renderer draws: the eight marbles, and
    // the icon.
    const HVSpriteCells& marbles() const { return *m_marbles; }
    const HVSpriteCells& icon() const { return *m_icon; }
    static std::vector<platform::Rect> drawnMarbleCells();
    static platform::Rect iconCell();

private:
    PebblerunRenderer(std::shared_ptr<const HVSpriteCells> marbles, std::shared_ptr<const HVSpriteCells> icon, const HVPreferences::Reader& read);
    // The sound of a frame whose scene clicks: one of the three, chosen by tick and seed.
    std::vector<std::string> soundsOf(const Scene& scene, std::uint64_t tick, std::uint64_t seed) const;

    const std::shared_ptr<const HVSpriteCells> m_marbles;
    const std::shared_ptr<const HVSpriteCells> m_icon;
};

} // namespace hv
