#pragma once

#include "Frameworks/HVBrandingKit/Water/HVWaterColorRamp.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterConfiguration.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterDrop.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterDropSchedule.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterHeightTextures.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterRendererFailure.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterSimulationSize.h"
#include "Platform/Foundation/Export.h"

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace platform {
class GPUBuffer;
class GPUCommandBuffer;
class GPUCommandQueue;
class GPUComputeEncoder;
class GPUComputePipeline;
class GPUDevice;
class GPUDrawable;
class GPUShaderLibrary;
class GPUTexture;
}

namespace hv {

// Runs the water on the GPU: three height fields of a damped wave take turns
// as previous, current and next; each frame stamps its drops into the current
// field, steps the wave into the next one and colours it through the ramp's
// 1024-entry table into the drawable (its pixels, bound as buffer 2 after
// the colour table; its size follows the uniforms). At most one frame is in flight: the
// renderer keeps that frame's command buffer, waits for it before it rewrites
// anything the frame reads, and waits for it when it goes. Failures come
// back as values; nothing throws. [main thread]
class HV_EXPORT HVWaterRenderer {
public:
    static constexpr int colorTableEntryCount = 1024;
    static constexpr std::size_t maximumDropsPerFrame = 128;

    using Made = std::variant<std::unique_ptr<HVWaterRenderer>, HVWaterRendererFailure>;
    // Makes the queue, opens the framework's shader library and makes the
    // four pipelines; the first failure ends it.
    static Made make(std::shared_ptr<platform::GPUDevice> device);
    ~HVWaterRenderer();
    HVWaterRenderer(const HVWaterRenderer&) = delete;
    HVWaterRenderer& operator=(const HVWaterRenderer&) = delete;

    // Makes or remakes the fields at the wanted size (each side at least 1)
    // and clears them; on textureAllocationFailed the old fields stay.
    [[nodiscard]] std::optional<HVWaterRendererFailure> resize(HVWaterSimulationSize size);
    // Zeroes the three fields and waits for the GPU.
    [[nodiscard]] std::optional<HVWaterRendererFailure> clearHeightFields();
    void resetDropFrequencyState() { m_schedule.resetDropFrequencyState(); }
    // One frame into `drawable`, which it presents. Without fields (no resize
    // yet) it returns at once and the drops are dropped.
    [[nodiscard]] std::optional<HVWaterRendererFailure> drawFrame(const HVWaterConfiguration& configuration,
        std::vector<HVWaterDrop> pendingDrops, double elapsedTime, const std::shared_ptr<platform::GPUDrawable>& drawable);

    // Blocks until the frame in flight, if any, has finished.
    void waitForFrameInFlight();

    // What the renderer holds, for tests and measurements.
    const std::optional<HVWaterHeightTextures>& heightTextures() const { return m_heightTextures; }
    HVWaterSimulationSize simulationSize() const { return m_simulationSize; }
    const HVWaterDropSchedule& dropSchedule() const { return m_schedule; }
    const std::shared_ptr<platform::GPUBuffer>& colorRampBuffer() const { return m_colorRampBuffer; }
    const std::vector<HVWaterDrop>& lastFrameDrops() const { return m_lastFrameDrops; }
    const std::shared_ptr<platform::GPUCommandQueue>& commandQueue() const { return m_commandQueue; }
    const std::shared_ptr<platform::GPUDevice>& device() const { return m_device; }

private:
    explicit HVWaterRenderer(std::shared_ptr<platform::GPUDevice> device);

    static std::variant<std::shared_ptr<platform::GPUShaderLibrary>, HVWaterRendererFailure> makeDefaultLibrary(platform::GPUDevice& device);
    static std::variant<std::shared_ptr<platform::GPUComputePipeline>, HVWaterRendererFailure> makePipeline(const char* functionName,
        const platform::GPUShaderLibrary& library, platform::GPUDevice& device);
    static void dispatchThreads(const platform::GPUTexture& texture, platform::GPUComputeEncoder& encoder);
    std::vector<HVWaterDrop> makeFrameDrops(std::vector<HVWaterDrop> pendingDrops, const HVWaterConfiguration& configuration, double elapsedTime);
    std::optional<HVWaterRendererFailure> encodeSimulation(platform::GPUCommandBuffer& commandBuffer, const HVWaterHeightTextures& textures,
        const HVWaterConfiguration& configuration, const std::vector<HVWaterDrop>& drops);
    std::optional<HVWaterRendererFailure> makeColorRampBuffer(const HVWaterColorRamp& ramp);

    std::shared_ptr<platform::GPUDevice> m_device;
    std::shared_ptr<platform::GPUCommandQueue> m_commandQueue;
    std::shared_ptr<platform::GPUComputePipeline> m_clearPipeline;
    std::shared_ptr<platform::GPUComputePipeline> m_addDropsPipeline;
    std::shared_ptr<platform::GPUComputePipeline> m_stepPipeline;
    std::shared_ptr<platform::GPUComputePipeline> m_renderPipeline;
    std::optional<HVWaterHeightTextures> m_heightTextures;
    HVWaterSimulationSize m_simulationSize;
    HVWaterDropSchedule m_schedule;
    std::shared_ptr<platform::GPUBuffer> m_colorRampBuffer;
    std::optional<HVWaterColorRamp> m_colorRampBufferSource;
    // The frame's drops for the add-drops kernel: made once, rewritten only
    // after the frame that read it has finished.
    std::shared_ptr<platform::GPUBuffer> m_dropBuffer;
    std::shared_ptr<platform::GPUCommandBuffer> m_frameInFlight;
    std::vector<HVWaterDrop> m_lastFrameDrops;
};

} // namespace hv
