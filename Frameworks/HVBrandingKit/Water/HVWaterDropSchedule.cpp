/*
 * Decides how many drops fall by themselves in a frame and where they land. The schedule is stored
 * first by updateDropFrequencyState; scheduledDrops then works from that stored copy, not from the
 * frequency inside the configuration it is given. It asks for a count, which advances the counters
 * and delays, and then places that many drops. Delays, burst sizes and positions all draw from one
 * generator, so adding, removing or reordering a draw changes everything that follows.
 */
#include "Frameworks/HVBrandingKit/Water/HVWaterDropSchedule.h"

#include "Frameworks/HVBrandingKit/Water/HVWaterRandom.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

constexpr float minimumScheduledRadius = 0.1f;

// Joins several lambdas into one callable for std::visit. Each takes one exact case, so a new case
// in the variant does not compile until it gets a lambda.
template<class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Spelled out for compilers without deduction for aggregates.
template<typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

void HVWaterDropSchedule::updateDropFrequencyState(const HVWaterDropFrequency& frequency)
{
    // An unchanged schedule must leave the state alone, otherwise a call in every frame would
    // restart the pending delay and no long pause would ever end.
    if (frequency == m_dropFrequency)
        return;
    m_dropFrequency = frequency;
    resetScheduleState();
}

// Clears progress but not the generator, so a changed schedule continues the random sequence
// instead of repeating it.
void HVWaterDropSchedule::resetScheduleState()
{
    m_legacyDropFrameCounter = 0;
    m_dropsPerSecondAccumulator = 0;
    m_randomDropDelayRemaining.reset();
    m_clusterDropsRemaining = 0;
}

void HVWaterDropSchedule::resetDropFrequencyState()
{
    resetScheduleState();
    m_randomState = initialRandomState;
}

double HVWaterDropSchedule::nextRandomDropDelay(double minimum, double maximum)
{
    return HVWaterRandom::delay(m_randomState, minimum, maximum);
}

std::int64_t HVWaterDropSchedule::nextRandomInt(std::int64_t minimum, std::int64_t maximum)
{
    return HVWaterRandom::integer(m_randomState, minimum, maximum);
}

double HVWaterDropSchedule::runDown(std::optional<double> pending, double elapsedTime) const
{
    // No pending delay counts as 0, which is already due.
    double remaining = pending.value_or(0);
    // False for NaN as well as for negative times, so neither changes the delay.
    if (elapsedTime >= 0)
        remaining -= elapsedTime;
    return remaining;
}

std::int64_t HVWaterDropSchedule::clusteredDropCount(const HVWaterDropFrequency::ClusteredRandomInterval& c, double elapsedTime)
{
    // Inside a burst the pending delay is the gap to its next drop; outside one, it is the pause
    // before the next burst.
    if (m_clusterDropsRemaining > 0) {
        const double remaining = runDown(m_randomDropDelayRemaining, elapsedTime);
        if (remaining > 0) {
            m_randomDropDelayRemaining = remaining;
            return 0;
        }
        // Counted down before the next delay is chosen, so the last drop of a burst is followed by
        // a pause and not by another short gap.
        m_clusterDropsRemaining -= 1;
        m_randomDropDelayRemaining = m_clusterDropsRemaining > 0 ? nextRandomDropDelay(c.minimumClusterInterval, c.maximumClusterInterval)
                                                                 : nextRandomDropDelay(c.minimumPause, c.maximumPause);
        return 1;
    }
    // The opening pause is drawn once, and this frame's time already counts against it.
    if (!m_randomDropDelayRemaining)
        m_randomDropDelayRemaining = nextRandomDropDelay(c.minimumPause, c.maximumPause);
    const double remaining = runDown(m_randomDropDelayRemaining, elapsedTime);
    if (remaining > 0) {
        m_randomDropDelayRemaining = remaining;
        return 0;
    }
    const std::int64_t size = nextRandomInt(c.minimumClusterCount, c.maximumClusterCount);
    const bool more = size > 1;
    // The drop returned now is the first of the burst. A size of 3 leaves 2 to come, while a size
    // of 1 or less gives a lone drop and then a pause.
    m_clusterDropsRemaining = more ? size - 1 : 0;
    m_randomDropDelayRemaining = more ? nextRandomDropDelay(c.minimumClusterInterval, c.maximumClusterInterval)
                                      : nextRandomDropDelay(c.minimumPause, c.maximumPause);
    return 1;
}

std::int64_t HVWaterDropSchedule::dropCountFor(const HVWaterDropFrequency::Value& frequency, double elapsedTime, std::int64_t limit)
{
    using F = HVWaterDropFrequency;
    return std::visit(Overloaded {
                          [&](const F::LegacyTickInterval& tick) -> std::int64_t {
                              // Counts calls and ignores elapsed time: with n at 3, the third,
                              // sixth and ninth calls give a drop.
                              m_legacyDropFrameCounter += 1;
                              if (m_legacyDropFrameCounter < std::max<std::int64_t>(tick.n, 1))
                                  return 0;
                              m_legacyDropFrameCounter = 0;
                              return 1;
                          },
                          [&](const F::DropsPerSecond& perSecond) -> std::int64_t {
                              double factor = std::max(elapsedTime, 0.0) * std::max(perSecond.rate, 0.0);
                              // Zero times infinity is NaN, and std::max passes on a NaN first
                              // argument, so the product is checked before it can spoil the
                              // accumulator.
                              if (std::isnan(factor) || std::isnan(elapsedTime) || std::isnan(perSecond.rate))
                                  factor = 0;
                              // The fraction carries over: at 2.5 drops per second and frames of
                              // 0.5 seconds, the first total is 1.25, giving one drop and keeping
                              // 0.25, and the next is 1.5.
                              const double total = m_dropsPerSecondAccumulator + factor;
                              const double whole = std::trunc(total);
                              const double fraction = total - whole;
                              // An infinite total has no usable fraction, so the accumulator
                              // starts again from 0. Whole drops above the limit are not carried
                              // over.
                              m_dropsPerSecondAccumulator = std::isfinite(fraction) ? fraction : 0;
                              // Compared in floating point before it becomes a count.
                              if (!(whole < double(limit)))
                                  return std::isnan(whole) ? 0 : limit;
                              return whole > 0 ? std::int64_t(whole) : 0;
                          },
                          [&](const F::RandomInterval& interval) -> std::int64_t {
                              if (!m_randomDropDelayRemaining)
                                  m_randomDropDelayRemaining = nextRandomDropDelay(interval.minimum, interval.maximum);
                              const double remaining = runDown(m_randomDropDelayRemaining, elapsedTime);
                              if (remaining > 0) {
                                  m_randomDropDelayRemaining = remaining;
                                  return 0;
                              }
                              // The new delay starts in full. With 0.2 seconds left and 0.5
                              // elapsed, one drop falls and the extra 0.3 is discarded, so a long
                              // frame gives one drop, not several.
                              m_randomDropDelayRemaining = nextRandomDropDelay(interval.minimum, interval.maximum);
                              return 1;
                          },
                          [&](const F::ClusteredRandomInterval& cluster) -> std::int64_t { return clusteredDropCount(cluster, elapsedTime); },
                          [&](const F::Disabled&) -> std::int64_t {
                              resetScheduleState();
                              return 0;
                          },
                      },
        frequency);
}

std::vector<HVWaterDrop> HVWaterDropSchedule::scheduledDrops(const HVWaterConfiguration& configuration, double elapsedTime,
    std::int64_t limit, HVWaterSimulationSize simulationSize)
{
    // Returns before the schedule advances, so such a frame uses up neither delay nor random
    // numbers.
    if (limit < 1)
        return {};
    const std::int64_t count = std::min(dropCountFor(m_dropFrequency.value, elapsedTime, limit), limit);
    // The span is the last column's index, kept at 1 or more: a width of 101 gives 100, and a draw
    // of 0.25 lands on column 25.
    const float spanX = float(std::max<std::int64_t>(std::int64_t(simulationSize.width) - 1, 1));
    const float spanY = float(std::max<std::int64_t>(std::int64_t(simulationSize.height) - 1, 1));
    // NaN needs its own test, because std::max would return it unchanged.
    const float radius = std::isnan(configuration.randomDropRadius) ? minimumScheduledRadius
                                                                    : std::max(configuration.randomDropRadius, minimumScheduledRadius);
    std::vector<HVWaterDrop> drops;
    drops.reserve(std::size_t(std::max<std::int64_t>(count, 0)));
    for (std::int64_t i = 0; i < count; ++i) {
        // Each drop takes two draws, column before row, after the draws that timed it.
        const float u1 = HVWaterRandom::uniform(m_randomState);
        const float u2 = HVWaterRandom::uniform(m_randomState);
        drops.push_back({ { u1 * spanX, u2 * spanY }, radius, configuration.dropStrength });
    }
    return drops;
}

} // namespace hv
