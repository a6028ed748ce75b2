#pragma once

#include "HVCoreScreenSaver/Runtime/HVSaverRenderer.h"

namespace fixture {

// Draws its frame record so a picture tells which frame and seed it shows:
// eight bright vertical bars whose colours turn by one place per frame, under
// a strip whose hue comes from the seed.
class FixtureRenderer final : public hv::HVSaverRenderer {
public:
    static constexpr std::int64_t rate = 30;
    static constexpr int barCount = 8;

    std::int64_t framesPerSecond() const override { return rate; }
    void render(platform::Rect in, const hv::HVFrame& frame) override;
    void reset() override { }
};

} // namespace fixture
