#pragma once

#include "Frameworks/HVBrandingKit/Water/HVWaterConfiguration.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterDrop.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterSimulationSize.h"
#include "Platform/Foundation/Export.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace hv {

// The drops that fall by themselves: the state the schedule keeps from frame
// to frame and the renderer's own generator that times and places them.
// [main thread]
class HV_EXPORT HVWaterDropSchedule {
public:
    static constexpr std::uint64_t initialRandomState = 0x9e3779b97f4a7c15ull;

    // Remembers the frame's schedule; a changed one starts fresh.
    void updateDropFrequencyState(const HVWaterDropFrequency& frequency);
    // The scheduled drops of one frame: `elapsedTime` seconds since the last
    // frame, at most `limit` drops, placed on a grid of `simulationSize`.
    std::vector<HVWaterDrop> scheduledDrops(const HVWaterConfiguration& configuration, double elapsedTime, std::int64_t limit,
        HVWaterSimulationSize simulationSize);
    // Back to the start, the generator too.
    void resetDropFrequencyState();

    double nextRandomDropDelay(double minimum, double maximum);
    std::int64_t nextRandomInt(std::int64_t minimum, std::int64_t maximum);

    const HVWaterDropFrequency& dropFrequency() const { return m_dropFrequency; }
    std::int64_t legacyDropFrameCounter() const { return m_legacyDropFrameCounter; }
    double dropsPerSecondAccumulator() const { return m_dropsPerSecondAccumulator; }
    std::optional<double> randomDropDelayRemaining() const { return m_randomDropDelayRemaining; }
    std::int64_t clusterDropsRemaining() const { return m_clusterDropsRemaining; }
    std::uint64_t randomState() const { return m_randomState; }

private:
    void resetScheduleState();
    std::int64_t dropCountFor(const HVWaterDropFrequency::Value& frequency, double elapsedTime, std::int64_t limit);
    std::int64_t clusteredDropCount(const HVWaterDropFrequency::ClusteredRandomInterval& c, double elapsedTime);
    // The pending delay less the elapsed time (when not negative).
    double runDown(std::optional<double> pending, double elapsedTime) const;

    HVWaterDropFrequency m_dropFrequency;
    std::int64_t m_legacyDropFrameCounter = 0;
    double m_dropsPerSecondAccumulator = 0;
    std::optional<double> m_randomDropDelayRemaining;
    std::int64_t m_clusterDropsRemaining = 0;
    std::uint64_t m_randomState = initialRandomState;
};

} // namespace hv
