#pragma once

#include "Platform/Foundation/Export.h"

#include <cstdint>

namespace platform {

// The GPU calls a test can make fail, one counter each.
enum class GPUFaultKind {
    device,        // making the process-wide device
    queue,         // making a command queue
    buffer,        // making a buffer
    texture,       // making a texture
    pipeline,      // making a pipeline
    commandBuffer, // making a command buffer
    encoder,       // making an encoder
    submission,    // committing a command buffer
    multisample,   // the device offering a sample count above 1
    sampler,       // making a sampler state
    drawable,      // making a surface's drawable
};
inline constexpr int gpuFaultKindCount = 11;

// A plan of GPU failures for tests: "fail the Nth texture from now". Every
// GPU call of a kind counts itself through shouldFail(); a call whose number
// matches the plan fails as the real failure would. Nothing is planned until a
// test plans it, and reset() forgets every plan and count. [any thread]
class HV_EXPORT GPUFaultPlan {
public:
    GPUFaultPlan() = delete;

    // The `n`th call of `kind` from now on fails (n = 1: the next one). A
    // plan of 0 removes the kind's plan.
    static void failNth(GPUFaultKind kind, std::uint64_t n);
    // Every call of `kind` from now on fails, until reset().
    static void failAll(GPUFaultKind kind);
    // Counts one call of `kind`; true when the plan says it fails.
    static bool shouldFail(GPUFaultKind kind);
    static void reset();
};

} // namespace platform
