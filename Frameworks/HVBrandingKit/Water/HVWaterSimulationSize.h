#pragma once

#include <cstdint>

namespace hv {

// The size of the height fields in cells.
struct HVWaterSimulationSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const HVWaterSimulationSize&, const HVWaterSimulationSize&) = default;
};

} // namespace hv
