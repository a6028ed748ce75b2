#pragma once

#include <cstdint>

namespace platform {

// A grid or group size of a dispatch.
struct GPUSize {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint32_t depth = 1;
    friend bool operator==(const GPUSize&, const GPUSize&) = default;
};

} // namespace platform
