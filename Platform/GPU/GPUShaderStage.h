#pragma once

#include <cstdint>

namespace platform {

// The stage a shader function runs in; the numbers are those of the shader
// library file.
enum class GPUShaderStage : std::uint32_t {
    compute = 0,
    vertex = 1,
    fragment = 2,
};

} // namespace platform
