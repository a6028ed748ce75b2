#pragma once

#include <cstdint>
#include <variant>

namespace hv {

// The schedule of drops that fall by themselves. Equal when the same case
// with equal payloads (doubles by value).
struct HVWaterDropFrequency {
    // One drop every n rendered frames (every frame when n is 1 or less).
    struct LegacyTickInterval {
        std::int64_t n = 1;
        friend bool operator==(const LegacyTickInterval&, const LegacyTickInterval&) = default;
    };
    // On average `rate` drops per second of elapsed frame time.
    struct DropsPerSecond {
        double rate = 0;
        friend bool operator==(const DropsPerSecond&, const DropsPerSecond&) = default;
    };
    // One drop after each pause drawn between the two bounds (seconds).
    struct RandomInterval {
        double minimum = 0;
        double maximum = 0;
        friend bool operator==(const RandomInterval&, const RandomInterval&) = default;
    };
    // Bursts of drops separated by pauses.
    struct ClusteredRandomInterval {
        double minimumPause = 0;
        double maximumPause = 0;
        std::int64_t minimumClusterCount = 1;
        std::int64_t maximumClusterCount = 1;
        double minimumClusterInterval = 0;
        double maximumClusterInterval = 0;
        friend bool operator==(const ClusteredRandomInterval&, const ClusteredRandomInterval&) = default;
    };
    struct Disabled {
        friend bool operator==(const Disabled&, const Disabled&) = default;
    };

    using Value = std::variant<LegacyTickInterval, DropsPerSecond, RandomInterval, ClusteredRandomInterval, Disabled>;
    Value value = Disabled {};

    static HVWaterDropFrequency legacyTickInterval(std::int64_t n) { return { LegacyTickInterval { n } }; }
    static HVWaterDropFrequency dropsPerSecond(double rate) { return { DropsPerSecond { rate } }; }
    static HVWaterDropFrequency randomInterval(double minimum, double maximum) { return { RandomInterval { minimum, maximum } }; }
    static HVWaterDropFrequency clusteredRandomInterval(double minimumPause, double maximumPause, std::int64_t minimumClusterCount,
        std::int64_t maximumClusterCount, double minimumClusterInterval, double maximumClusterInterval)
    {
        return { ClusteredRandomInterval { minimumPause, maximumPause, minimumClusterCount, maximumClusterCount, minimumClusterInterval, maximumClusterInterval } };
    }
    static HVWaterDropFrequency disabled() { return { Disabled {} }; }

    friend bool operator==(const HVWaterDropFrequency&, const HVWaterDropFrequency&) = default;
};

} // namespace hv
