#pragma once

#include "HVCoreScreenSaver/Drawing/HVRasterLayer.h"
#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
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

// A ball of bluish-white points of light, spread evenly through a sphere,
// turning slowly about the vertical axis in perspective on black, each point
// twinkling on a phase of its own. The points come from the frame's seed;
// rotation and twinkling run on a fixed clock of 60 ticks per second, so the
// frame rate changes only how smoothly the ball is drawn. Every frame is
// computed from the tick, the seed and the settings alone. [main thread]
class GlintfieldRenderer final : public HVEffectRenderer {
public:
    // Ticks per second of rotation and twinkling, whatever the frame rate.
    static constexpr std::int64_t ticksPerSecond = 60;
    // Ticks of one twinkle: six seconds.
    static constexpr std::uint64_t twinklePeriod = 360;

    // What seven draws of the generator make of one point.
    struct Point {
        double x = 0; // in the unit ball, before turning
        double y = 0;
        double z = 0;
        std::uint64_t twinkle = 0; // phase of its twinkle, 0 ..< 360 ticks
        double sizeFactor = 0;     // 1.4 ..< 2.8 size units
        double red = 0;            // 0.78 ..< 1
        double green = 0;          // 0.85 ..< 1
    };

    // Where and how one point is drawn in one frame.
    using Disc = HVRasterLayer::Disc;

    // Never fails: the effect loads nothing and keeps nothing of the bundle.
    static std::shared_ptr<GlintfieldRenderer> make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read);
    GlintfieldRenderer(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    GlintfieldRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;

    // The next point of `g`, from exactly seven draws in the effect's order.
    static Point point(HVRandom& g);
    // The turn of the ball at `tick` for one turn every `secondsPerTurn`
    // seconds (at least 1), in radians, 0 ..< 2π.
    static double angle(std::uint64_t tick, std::int64_t secondsPerTurn);
    // `p` turned by `angle`, seen in perspective at twinkle tick `tick`, in
    // a ball of radius `radius` around `centre` with size unit `unit`.
    static Disc disc(const Point& p, double angle, std::uint64_t tick, platform::Point centre, double radius, double unit);
    // The sine and cosine of a turn, worked out once for every point of a frame.
    struct Turn {
        double sine = 0;
        double cosine = 1;
    };
    static Disc disc(const Point& p, Turn turn, std::uint64_t tick, platform::Point centre, double radius, double unit);
    // The first `count` points of `seed`, in drawing order.
    static std::vector<Point> points(std::uint64_t seed, std::int64_t count);

    // Every point of the frame in `rect` with the current settings, in drawing order.
    std::vector<Disc> discs(platform::Rect rect, const HVFrame& frame) const;

    // Fills the discs with HVRasterLayer, straight into the frame's pixels
    // where it can: a path per disc would cost several times more.
    void render(platform::Rect in, const HVFrame& frame) override;

    // Points drawn by the most recent render (0 when it drew nothing). Only
    // for inspection: nothing in the drawing depends on it.
    std::int64_t glintfieldDrawn() const { return m_drawn; }
    void setGlintfieldDrawn(std::int64_t count) { m_drawn = count; }

private:
    // Points in the settings (never negative).
    std::int64_t pointCount() const;
    // `points` as drawn in the frame in `rect`.
    std::vector<Disc> discs(const std::vector<Point>& points, platform::Rect rect, const HVFrame& frame) const;

    std::int64_t m_drawn = 0;
    // The points of the view's seed, drawn once.
    struct KeptPoints {
        std::uint64_t seed = 0;
        std::int64_t count = 0;
        std::vector<Point> points;
    };
    std::optional<KeptPoints> m_points;
    // Scratch of the disc drawing; holds nothing between frames.
    HVRasterLayer m_raster;
};

} // namespace hv
