#pragma once

#include "Beamfan/RainbowBeamfan.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class GPUBuffer;
class GPUCommandQueue;
class GPUDevice;
class GPUFunction;
class GPURenderPipeline;
class GPUTexture;
class GraphicsContext;
} // namespace platform

namespace hv {

// The GPU renderer of Beamfan's rainbow rays (it keeps the name the effect's
// GPU renderer has always had; here it draws with Vulkan). The CPU computes
// every vertex and colour; the GPU only rasterizes the wedges as blended
// triangles, multisampled, into an offscreen texture that is read back as an
// image. Every frame is synchronous: the vertices are written, the work is
// committed and waited for, and then the pixels are read, so the GPU never
// uses anything the CPU touches. [main thread]
class RainbowBeamfanMetal {
public:
    static constexpr const char* errorDomain = "BeamfanEffect.RainbowBeamfanMetal.Failure";
    static constexpr int defaultPreferredSampleCount = 8;
    // Each ray adds at most 9 vertices: 915 rays fill the buffer exactly.
    static constexpr std::size_t maximumRays = 915;
    static constexpr std::size_t vertexStride = 32;
    static constexpr std::size_t vertexCapacity = maximumRays * 9;
    static constexpr std::size_t vertexBufferLength = vertexCapacity * vertexStride;
    static constexpr int smallestRasterSide = 64;
    static constexpr int largestRasterSide = 8192;
    static constexpr std::int64_t largestRasterPixels = 36000000;
    // The multisample and resolve textures together.
    static constexpr std::uint64_t targetMemoryLimit = 512ull * 1024 * 1024;

    // Why the renderer cannot draw; the position is the error's code.
    enum class Failure { device, antialiasing, queue, shader, allocation, command, completion, image };
    static platform::Error error(Failure failure);

    // Where the multisample texture lives. This GPU layer has no memoryless
    // textures, so it always takes memory.
    enum class StorageMode { memoryless, privateStorage };

    // The device pixels under a drawing rectangle.
    struct Raster {
        platform::Rect bounds; // user space, covering whole device pixels exactly
        int width = 0;
        int height = 0;
        friend bool operator==(const Raster&, const Raster&) = default;
    };

    // A renderer on the process's default device.
    [[nodiscard]] static platform::ErrorOr<std::unique_ptr<RainbowBeamfanMetal>> make();
    // 8 samples when 8 are preferred and the device offers them, otherwise
    // 4; fails with `antialiasing` when the device does not offer 4.
    [[nodiscard]] static platform::ErrorOr<std::unique_ptr<RainbowBeamfanMetal>> make(std::shared_ptr<platform::GPUDevice> device,
        int preferredSampleCount = defaultPreferredSampleCount);
    ~RainbowBeamfanMetal();
    RainbowBeamfanMetal(const RainbowBeamfanMetal&) = delete;
    RainbowBeamfanMetal& operator=(const RainbowBeamfanMetal&) = delete;

    // None for a rectangle or transform that is not finite, a rectangle of
    // no size or wider or taller than 100,000 points, a transform that rotates
    // or shears, or device pixels outside 64…8192 a side or above 36,000,000.
    static std::optional<Raster> raster(platform::Rect in, const platform::GraphicsContext& context);

    // The samples a raster of this size is drawn with: the renderer's count,
    // or 4 instead of 8 when the textures would pass the memory limit; none
    // when even 4 would (never fewer: the rays would lose their smooth edges).
    std::optional<int> samplesFor(const Raster& raster) const;
    // The rays over opaque black, as an opaque image of the raster's size.
    [[nodiscard]] platform::ErrorOr<platform::Image> image(const std::vector<RainbowBeamfanRay>& rays, const Raster& raster);
    // Drops the textures; the device, queue, pipeline and vertex buffer stay.
    void releaseTargets();

    int sampleCount() const { return m_sampleCount; }
    StorageMode multisampleStorage() const { return m_multisampleStorage; }
    bool hasTargets() const { return m_target != nullptr; }
    std::int64_t targetAllocationCount() const { return m_targetAllocationCount; }
    const std::shared_ptr<platform::GPUDevice>& device() const { return m_device; }

private:
    RainbowBeamfanMetal() = default;
    [[nodiscard]] platform::ErrorOr<std::shared_ptr<platform::GPURenderPipeline>> pipelineFor(int samples);
    [[nodiscard]] platform::ErrorOr<platform::Success> prepareTargets(const Raster& raster, int samples);
    std::size_t writeVertices(const std::vector<RainbowBeamfanRay>& rays, const Raster& raster) const;

    std::shared_ptr<platform::GPUDevice> m_device;
    std::shared_ptr<platform::GPUCommandQueue> m_queue;
    std::shared_ptr<platform::GPURenderPipeline> m_pipeline;
    int m_sampleCount = 4;
    StorageMode m_multisampleStorage = StorageMode::privateStorage;
    std::shared_ptr<platform::GPUBuffer> m_vertices;
    std::shared_ptr<platform::GPUTexture> m_target;
    std::shared_ptr<platform::GPUTexture> m_multisample;
    int m_targetSamples = 0;
    std::int64_t m_targetAllocationCount = 0;

    // The pipeline of 4 samples for a renderer of 8, made when a large raster needs it.
    std::map<int, std::shared_ptr<platform::GPURenderPipeline>> m_pipelines;
    std::shared_ptr<platform::GPUFunction> m_vertexFunction;
    std::shared_ptr<platform::GPUFunction> m_fragmentFunction;
    // Where the target's pixels are read back; made with the targets.
    std::shared_ptr<platform::GPUBuffer> m_readBack;
};

} // namespace hv
