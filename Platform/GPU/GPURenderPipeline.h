#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"
#include "Platform/GPU/GPUFunction.h"
#include "Platform/GPU/GPUPixelFormat.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

class GPUDevice;
struct GPURenderPipelineNative;

enum class GPUBlendFactor { zero, one, sourceAlpha, oneMinusSourceAlpha };
enum class GPUBlendOperation { add };

// The one colour attachment of a render pipeline and how fragments blend into it.
struct GPUColorAttachmentDescriptor {
    GPUPixelFormat pixelFormat = GPUPixelFormat::bgra8Unorm;
    bool blendingEnabled = false;
    GPUBlendFactor sourceRGBBlendFactor = GPUBlendFactor::one;
    GPUBlendFactor destinationRGBBlendFactor = GPUBlendFactor::zero;
    GPUBlendOperation rgbBlendOperation = GPUBlendOperation::add;
    GPUBlendFactor sourceAlphaBlendFactor = GPUBlendFactor::one;
    GPUBlendFactor destinationAlphaBlendFactor = GPUBlendFactor::zero;
    GPUBlendOperation alphaBlendOperation = GPUBlendOperation::add;
};

struct GPURenderPipelineDescriptor {
    std::optional<GPUFunction> vertexFunction;
    std::optional<GPUFunction> fragmentFunction;
    GPUColorAttachmentDescriptor colorAttachment;
    // 1, or 2, 4, 8: the sample count of the textures the pipeline draws into.
    int rasterSampleCount = 1;
};

// Draws triangles. There is no vertex input: vertex functions pull their
// vertices from storage buffers by gl_VertexIndex, buffer index i at binding
// 8 + i of set 0 (as kernels bind theirs). The viewport and scissor cover the
// whole attachment; culling is off. [any thread]
class HV_EXPORT GPURenderPipeline {
public:
    // Made through make() with the device of the textures it will draw into.
    [[nodiscard]] static ErrorOr<std::shared_ptr<GPURenderPipeline>> make(std::shared_ptr<GPUDevice> device,
        const GPURenderPipelineDescriptor& descriptor);
    // Whether the device can draw into and resolve colour textures of `format`
    // with `count` samples (1 always can).
    static bool deviceSupportsSampleCount(const GPUDevice& device, int count, GPUPixelFormat format = GPUPixelFormat::bgra8Unorm);

    ~GPURenderPipeline();
    GPURenderPipeline(const GPURenderPipeline&) = delete;
    GPURenderPipeline& operator=(const GPURenderPipeline&) = delete;

    int rasterSampleCount() const { return m_descriptor.rasterSampleCount; }
    GPUPixelFormat colorPixelFormat() const { return m_descriptor.colorAttachment.pixelFormat; }
    const std::shared_ptr<GPUDevice>& device() const { return m_device; }
    GPURenderPipelineNative& native() const { return *m_native; }

private:
    GPURenderPipeline(std::shared_ptr<GPUDevice> device, std::unique_ptr<GPURenderPipelineNative> native, GPURenderPipelineDescriptor descriptor);

    std::shared_ptr<GPUDevice> m_device;
    std::unique_ptr<GPURenderPipelineNative> m_native;
    GPURenderPipelineDescriptor m_descriptor;
};

} // namespace platform
