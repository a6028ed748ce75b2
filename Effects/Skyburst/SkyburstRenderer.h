#pragma once

#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Bundle;
class GraphicsContext;
}

namespace hv {

// Rockets that rise from the bottom edge and burst into 48 coloured sparks,
// which fly outward, fall and fade, on black. A rocket starts every 65 ticks;
// after a set number of launches the sky clears and a new group begins.
// Nothing is simulated step by step: every frame recomputes the three newest
// launches from the tick and the seed, so any frame can be drawn again, in
// any order. [main thread]
class SkyburstRenderer final : public HVEffectRenderer {
public:
    static constexpr std::uint64_t launchInterval = 65;
    static constexpr std::uint64_t riseTicks = 50;
    static constexpr std::uint64_t burstTicks = 110;
    static constexpr int sparks = 48;

    // A launch visible at a tick and how old it is.
    struct Launch {
        std::uint64_t number = 0;
        std::uint64_t age = 0;
        friend bool operator==(const Launch&, const Launch&) = default;
    };

    // What a launch's generator gives before its sparks.
    struct Rocket {
        double launchX = 0; // across the width, 0...1
        double burstX = 0;  // across the width, 0.15...0.85
        double burstY = 0;  // up the height, 0.5...0.9
        double hue = 0;
    };

    // Never fails: the effect loads nothing and keeps nothing of the bundle.
    static std::shared_ptr<SkyburstRenderer> make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read);
    SkyburstRenderer(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    SkyburstRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;

    // The launches of the newest launch's group among the three newest, newest
    // first, with `perGroup` launches per group (at least 1). A launch whose
    // number would be below zero has not happened and is never listed.
    static std::vector<Launch> launches(std::uint64_t tick, std::int64_t perGroup);
    // seed + (launch mod perGroup) + (launch div perGroup) × the SplitMix64
    // increment, wrapping.
    static std::uint64_t launchSeed(std::uint64_t seed, std::uint64_t launch, std::int64_t perGroup);
    // The first four draws of a launch's generator, which it then goes on
    // drawing from for the sparks.
    static Rocket rocket(HVRandom& g);
    // Size scale: one per 800 points of the shorter side, at least 0.05.
    static double scale(platform::Rect rect);

    void render(platform::Rect in, const HVFrame& frame) override;

private:
    static void drawRocket(platform::GraphicsContext& context, platform::Rect rect, const Rocket& rocket, double m, std::uint64_t age);
    static void drawBurst(platform::GraphicsContext& context, platform::Rect rect, const Rocket& rocket, HVRandom& g, double m,
        std::uint64_t age);
};

} // namespace hv
