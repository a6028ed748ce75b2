#pragma once

#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Bundle;
}

namespace hv {

// One filled circle of random size, place and colour on black, replaced by
// a new one every few seconds. The colour is random or one of two fixed
// five-colour palettes. Time is counted in whole seconds of the frame record,
// so the circle changes on the same second whatever the drawing rate.
// [main thread]
class LoopbloomRenderer final : public HVEffectRenderer {
public:
    // Added per circle to the frame seed, wrapping, to seed the circle's generator.
    static constexpr std::uint64_t circleStride = 0x9E3779B9;

    // The palettes "Purple Rain" (1) and "Emerald Forest" (2) as 0xRRGGBB.
    static constexpr std::array<std::array<std::uint32_t, 5>, 2> palettes { {
        { 0x7F4C9E, 0xB38BFD, 0xB9C1FE, 0xA1B9F7, 0x97A3D8 },
        { 0x2F6060, 0x87A1A0, 0x4FA19F, 0x329F99, 0x2A8C93 },
    } };

    struct Circle {
        platform::Color color;
        platform::Rect bounds; // the square the circle fills
    };

    // Never fails: the effect loads nothing and keeps nothing of the bundle.
    static std::shared_ptr<LoopbloomRenderer> make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read);
    LoopbloomRenderer(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    LoopbloomRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;

    // Which circle the frame shows with a new circle every `interval` seconds
    // (at least 1), counting the frame's index in seconds of its own rate.
    static std::uint64_t circleNumber(const HVFrame& frame, std::int64_t interval);
    // The 0xRRGGBB value as an opaque colour.
    static platform::Color paletteColor(std::uint32_t rgb);
    // Circle `number` of `seed` in `rect` with palette `palette` (0 random colours).
    static Circle circle(std::uint64_t seed, std::uint64_t number, std::int64_t palette, platform::Rect rect);

    void render(platform::Rect in, const HVFrame& frame) override;
};

} // namespace hv
