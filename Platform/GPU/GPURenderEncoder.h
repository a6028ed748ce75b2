#pragma once

#include "Platform/Foundation/Export.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class GPUBuffer;
class GPUCommandBuffer;
class GPURenderPipeline;
class GPUSamplerState;
class GPUTexture;
struct GPURenderPassNative;

enum class GPULoadAction { dontCare, load, clear };
enum class GPUStoreAction { dontCare, store, multisampleResolve };
enum class GPUPrimitiveType { triangle };

struct GPUClearColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
};

// Where a render pass draws: one colour texture and, for a multisample
// texture stored with multisampleResolve, the single-sample texture of the
// same size and format that receives the resolved pixels.
struct GPURenderPassDescriptor {
    std::shared_ptr<GPUTexture> texture;
    std::shared_ptr<GPUTexture> resolveTexture;
    GPULoadAction loadAction = GPULoadAction::clear;
    GPUStoreAction storeAction = GPUStoreAction::store;
    GPUClearColor clearColor;
};

// Records one render pass into a command buffer. The draws are collected
// and the whole pass is recorded when the encoder ends (or goes), so a
// command buffer never holds half a pass; end it before recording anything
// else into the command buffer and before committing it. Everything the pass
// uses stays alive until the command buffer has finished. After the pass its
// writes are visible to later copies and shaders. [one thread at a time]
class HV_EXPORT GPURenderEncoder {
public:
    // Null when the command buffer no longer records, the descriptor is not
    // drawable (missing, mismatched or multisample-without-resolve
    // textures), or the device refuses the pass.
    static std::shared_ptr<GPURenderEncoder> make(std::shared_ptr<GPUCommandBuffer> commandBuffer, const GPURenderPassDescriptor& descriptor);
    ~GPURenderEncoder();
    GPURenderEncoder(const GPURenderEncoder&) = delete;
    GPURenderEncoder& operator=(const GPURenderEncoder&) = delete;

    void setRenderPipeline(std::shared_ptr<GPURenderPipeline> pipeline);
    // Index 0 to 7; the buffer is seen from `offset` on.
    void setVertexBuffer(std::shared_ptr<GPUBuffer> buffer, std::size_t offset, std::uint32_t index);
    // Up to 128 bytes of constants for the fragment function, seen as its push
    // constants from the next draw on. False (and nothing kept) when longer.
    bool setFragmentBytes(const void* bytes, std::size_t length);
    // Index 0 to 3: a single-sample texture made for sampling, read with the
    // sampler of the same index. False (and the slot cleared) for another
    // index or device, or a texture that cannot be sampled.
    bool setFragmentTexture(std::shared_ptr<GPUTexture> texture, std::uint32_t index);
    bool setFragmentSamplerState(std::shared_ptr<GPUSamplerState> sampler, std::uint32_t index);
    // Ignored without a pipeline whose sample count matches the pass.
    void drawPrimitives(GPUPrimitiveType type, std::uint32_t vertexStart, std::uint32_t vertexCount);
    void endEncoding();

private:
    struct FragmentTexture {
        std::shared_ptr<GPUTexture> texture;
        std::shared_ptr<GPUSamplerState> sampler;
    };
    struct Draw {
        std::shared_ptr<GPURenderPipeline> pipeline;
        std::vector<std::pair<std::shared_ptr<GPUBuffer>, std::size_t>> buffers;
        std::vector<FragmentTexture> textures;
        std::vector<std::uint8_t> constants;
        std::uint32_t vertexStart = 0;
        std::uint32_t vertexCount = 0;
    };

    GPURenderEncoder(std::shared_ptr<GPUCommandBuffer> commandBuffer, GPURenderPassDescriptor descriptor, std::shared_ptr<GPURenderPassNative> pass);
    void record();

    std::shared_ptr<GPUCommandBuffer> m_commandBuffer;
    GPURenderPassDescriptor m_descriptor;
    std::shared_ptr<GPURenderPassNative> m_pass;
    std::shared_ptr<GPURenderPipeline> m_pipeline;
    std::vector<std::pair<std::shared_ptr<GPUBuffer>, std::size_t>> m_buffers;
    std::vector<FragmentTexture> m_textures;
    std::vector<std::uint8_t> m_constants;
    std::vector<Draw> m_draws;
    bool m_ended = false;
};

} // namespace platform
