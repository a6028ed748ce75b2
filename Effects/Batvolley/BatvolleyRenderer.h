#pragma once

#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "Platform/Graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Bundle;
}

namespace hv {

// One frame of the game: the square around the round ball, and the paddle.
struct BatvolleyLayout {
    platform::Rect ball;
    platform::Rect paddle;
    friend bool operator==(const BatvolleyLayout&, const BatvolleyLayout&) = default;
};

// A one-player paddle game in two colours: a ball bounces between the side
// walls and the top edge and always comes down onto a paddle that follows it
// near the bottom. Nothing is simulated: the positions are computed in closed
// form from a 60-per-second clock, the speed and four draws from the seed, so
// any frame can be drawn again, in any order. [main thread]
class BatvolleyRenderer final : public HVEffectRenderer {
public:
    // The game's speeds and phases, four draws of a generator seeded with the
    // frame's seed, fixed for the life of a saver view.
    struct Course {
        std::uint64_t across = 180; // ticks to cross the width at 100 %
        std::uint64_t rise = 150;   // ticks from the paddle to the top at 100 %
        std::uint64_t phaseX = 0;   // 0 ..< 2 × across
        std::uint64_t phaseY = 0;   // 0 ..< 2 × rise
        friend bool operator==(const Course&, const Course&) = default;
    };

    // Never fails: the effect loads nothing and keeps nothing of the bundle.
    static std::shared_ptr<BatvolleyRenderer> make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read);
    BatvolleyRenderer(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    BatvolleyRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;

    static Course course(std::uint64_t seed);
    // floor(speed × tick / 100) modulo `period` (at least 1): the distance
    // travelled, folded into one back-and-forth. Exact for every tick.
    static std::uint64_t travelled(std::uint64_t tick, std::int64_t speed, std::uint64_t period);

    // The game at the frame; nothing for a rectangle that cannot be drawn.
    std::optional<BatvolleyLayout> layout(platform::Rect in, const HVFrame& frame) const;
    void render(platform::Rect in, const HVFrame& frame) override;
};

} // namespace hv
