#pragma once

#include "Platform/GPU/GPUPixelFormat.h"

namespace platform {

// How a texture is used; a mask of these values.
namespace GPUTextureUsage {
inline constexpr unsigned shaderRead = 1u << 0;
inline constexpr unsigned shaderWrite = 1u << 1;
inline constexpr unsigned renderTarget = 1u << 2;
inline constexpr unsigned copySource = 1u << 3;
// Read through a sampler (with filtering) by fragment functions.
inline constexpr unsigned sampled = 1u << 4;
} // namespace GPUTextureUsage

// A two-dimensional texture without mipmaps, in GPU-only storage.
struct GPUTextureDescriptor {
    GPUPixelFormat pixelFormat = GPUPixelFormat::rgba8Unorm;
    int width = 1;
    int height = 1;
    unsigned usage = GPUTextureUsage::shaderRead;
    // 1, or 2, 4, 8 for a multisample render target (resolved into another).
    int sampleCount = 1;
};

} // namespace platform
