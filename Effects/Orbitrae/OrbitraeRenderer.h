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
}

namespace hv {

// Bodies that attract one another in a plane, merge when they touch and
// break into a ring of fragments when one grows too heavy, drawn as white
// discs with a faint halo. Time runs in cycles of 30,000 ticks; each cycle
// starts from bodies made afresh from the frame seed and the cycle number,
// and the picture at a tick is the state after (tick mod 30,000) steps.
//
// The renderer keeps the running simulation and normally advances it one step
// per frame. It also keeps a snapshot every thousand steps of the running
// cycle, so a frame it cannot reach by stepping forward (an earlier tick, as
// after a capture) replays at most a thousand steps from the nearest snapshot
// instead of the whole cycle; the result is the same as a replay from the
// start. The simulation and its snapshots are a cache: reset() drops them.
// [main thread]
class OrbitraeRenderer final : public HVEffectRenderer {
public:
    static constexpr double worldWidth = 800;
    static constexpr double worldHeight = 500;
    static constexpr std::uint64_t cycleLength = 30000;
    static constexpr std::int64_t snapshotInterval = 1000;
    static constexpr std::size_t largestBodyCount = 101;
    // Added per cycle to the frame seed, wrapping, to seed the cycle's generator.
    static constexpr std::uint64_t cycleStride = 0xD1B54A32D192ED03;

    // One body: position in the 800 × 500 world, velocity in units per step, mass.
    struct Body {
        double x = 0;
        double y = 0;
        double vx = 0;
        double vy = 0;
        double mass = 0;
        friend bool operator==(const Body&, const Body&) = default;
    };

    // Never fails: the effect loads nothing and keeps nothing of the bundle.
    static std::shared_ptr<OrbitraeRenderer> make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read);
    OrbitraeRenderer(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    OrbitraeRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;
    ~OrbitraeRenderer() override;

    // The `count` starting bodies of a cycle, drawn from `rng` in the
    // effect's fixed order, with their mean velocity taken away.
    static std::vector<Body> startingBodies(HVRandom& rng, std::int64_t count);
    // One step of the simulation: move, merge or attract every pair, then
    // break up the first body heavier than 0.65 × `startingCount`.
    static void simulate(std::vector<Body>& bodies, std::int64_t startingCount);

    // Brings the simulation to the frame's step, as render does before drawing.
    void advance(const HVFrame& frame);
    void render(platform::Rect in, const HVFrame& frame) override;
    void reset() override;

    const std::vector<Body>& bodies() const { return m_running.bodies; }
    // Steps simulated in the running cycle; -1 before the first.
    std::int64_t step() const { return m_running.step; }
    // How many snapshots the running cycle keeps (the first is its step 0).
    std::size_t snapshotCount() const { return m_snapshots.size(); }

private:
    // Everything the next step depends on.
    struct Simulation {
        std::vector<Body> bodies;
        HVRandom rng { 0 };
        std::int64_t step = -1;
    };

    // What the running cycle was started from.
    struct CycleKey {
        std::uint64_t seed = 0;
        std::uint64_t cycle = 0;
        std::int64_t startingCount = 0;
        friend bool operator==(const CycleKey&, const CycleKey&) = default;
    };

    void start(const CycleKey& key);
    // Goes back (or forward) to the latest snapshot at or before `target`
    // when that is nearer than stepping on from where the simulation is.
    void restoreNearest(std::int64_t target);

    Simulation m_running;
    CycleKey m_key;
    std::vector<Simulation> m_snapshots; // snapshot k is step k × snapshotInterval
};

} // namespace hv
