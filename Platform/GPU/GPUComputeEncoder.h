#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/GPU/GPUSize.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class GPUBuffer;
class GPUCommandBuffer;
class GPUComputePipeline;
class GPUTexture;

// Records compute dispatches into its command buffer. Bindings stay set from
// one dispatch to the next until the encoder ends. [one thread at a time]
class HV_EXPORT GPUComputeEncoder {
public:
    explicit GPUComputeEncoder(std::shared_ptr<GPUCommandBuffer> commandBuffer);
    ~GPUComputeEncoder();
    GPUComputeEncoder(const GPUComputeEncoder&) = delete;
    GPUComputeEncoder& operator=(const GPUComputeEncoder&) = delete;

    void setComputePipeline(std::shared_ptr<GPUComputePipeline> pipeline);
    // Index 0 to 7.
    void setTexture(std::shared_ptr<GPUTexture> texture, std::uint32_t index);
    // Index 0 to 7, at binding 8 + index; the buffer is seen from `offset`
    // on. Bound from offset 0, its whole 32-bit words are also r32ui texels
    // (a uimageBuffer) at binding 16 + index.
    void setBuffer(std::shared_ptr<GPUBuffer> buffer, std::size_t offset, std::uint32_t index);
    // Up to 128 bytes of constants, seen by the kernel as push constants.
    void setBytes(const void* bytes, std::size_t length);
    // One thread per grid cell, in groups of the pipeline's size: the group
    // counts round up, so kernels check their bounds.
    void dispatchThreads(GPUSize grid);
    // The same in groups of `threadsPerThreadgroup`. A group the device cannot
    // run, or a kernel that cannot be compiled for it, records nothing and
    // makes the command buffer fail when it is committed.
    void dispatchThreads(GPUSize grid, GPUSize threadsPerThreadgroup);
    void endEncoding();

private:
    std::shared_ptr<GPUCommandBuffer> m_commandBuffer;
    std::shared_ptr<GPUComputePipeline> m_pipeline;
    std::vector<std::shared_ptr<GPUTexture>> m_textures;
    std::vector<std::pair<std::shared_ptr<GPUBuffer>, std::size_t>> m_buffers;
    std::vector<std::uint8_t> m_bytes;
    bool m_ended = false;
};

} // namespace platform
