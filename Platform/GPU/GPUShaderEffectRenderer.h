#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"
#include "Platform/GPU/GPUPixelFormat.h"
#include "Platform/GPU/GPUShaderEffect.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace platform {

class BitmapContext;
class GPUBuffer;
class GPUCommandQueue;
class GPUDevice;
class GPURenderPipeline;
class GPUSamplerState;
class GPUTexture;
class GraphicsContext;

// Applies shader effects to drawn views: the view is drawn into an image at
// the display scale (with a margin of the effect's largest sample offset),
// one pass of the effect's function runs over it on the GPU, and the result
// is read back as an image of the view's size. Each call waits for its own
// GPU work, so nothing it made is still in use when it returns; the textures
// and buffers are kept for the next call of the same sizes.
// [one thread at a time]
class HV_EXPORT GPUShaderEffectRenderer {
public:
    // Draws a view's content in its bounds space: y-up, origin at the bottom left.
    using DrawFunction = std::function<void(GraphicsContext&)>;

    // The error says why it cannot be made (no device, no queue, no sampler).
    [[nodiscard]] static ErrorOr<std::unique_ptr<GPUShaderEffectRenderer>> make(std::shared_ptr<GPUDevice> device);
    ~GPUShaderEffectRenderer();
    GPUShaderEffectRenderer(const GPUShaderEffectRenderer&) = delete;
    GPUShaderEffectRenderer& operator=(const GPUShaderEffectRenderer&) = delete;

    // The view of `size` points drawn by `draw` at `scale` pixels a point,
    // with the effect applied: an image of that point size. Fails for an
    // empty or oversized view, a scale that is not positive and finite, an
    // effect that is not a fragment function or has too many arguments, and
    // any GPU failure.
    //
    // `layerScale` (when positive) draws the view at that scale instead: for
    // smooth content the filtered sampling loses nothing, and the drawing and
    // the upload cost a fraction.
    [[nodiscard]] ErrorOr<Image> render(const GPUShaderEffect& effect, Size size, double scale, const DrawFunction& draw, double layerScale = 0);
    // As render(), drawn straight into `dest` of `context` without making an
    // image: the result goes through a bitmap kept for the next call of the
    // same size.
    [[nodiscard]] ErrorOrSuccess draw(const GPUShaderEffect& effect, Size size, double scale, const DrawFunction& draw, GraphicsContext& context,
        const Rect& dest, double layerScale = 0);
    // As render(), the result replacing the pixels of `target`, which is made
    // anew when it is missing or not the result's pixel size and scale: a
    // caller that keeps the picture keeps it without a copy.
    [[nodiscard]] ErrorOrSuccess renderInto(const GPUShaderEffect& effect, Size size, double scale, const DrawFunction& draw,
        std::unique_ptr<BitmapContext>& target, double layerScale = 0);
    // The margin (pixels, each side) a layer of the effect gets at `scale`.
    static Size marginPixels(const GPUShaderEffect& effect, double scale);
    // The pixel format the drawn view is uploaded in: the drawing's own
    // (premultiplied, blue first), so rows are copied as they are.
    static constexpr GPUPixelFormat layerPixelFormat = GPUPixelFormat::bgra8Unorm;

    const std::shared_ptr<GPUDevice>& device() const { return m_device; }

private:
    GPUShaderEffectRenderer(std::shared_ptr<GPUDevice> device, std::shared_ptr<GPUCommandQueue> queue, std::shared_ptr<GPUSamplerState> sampler);
    ErrorOr<std::shared_ptr<GPURenderPipeline>> pipeline(const GPUFunction& function);
    bool prepareTargets(int layerWidth, int layerHeight, int width, int height);
    // Runs the effect; on success the read-back buffer holds the result
    // (premultiplied, blue first, rows top first) of the returned pixel size.
    ErrorOr<std::pair<int, int>> run(const GPUShaderEffect& effect, Size size, double scale, const DrawFunction& draw, double layerScale);

    std::shared_ptr<GPUDevice> m_device;
    std::shared_ptr<GPUCommandQueue> m_queue;
    std::shared_ptr<GPUSamplerState> m_sampler;
    std::map<std::string, std::shared_ptr<GPURenderPipeline>> m_pipelines; // by function name
    std::shared_ptr<GPUTexture> m_layer;
    std::shared_ptr<GPUBuffer> m_upload;
    std::shared_ptr<GPUTexture> m_output;
    std::shared_ptr<GPUBuffer> m_readBack;
    std::unique_ptr<BitmapContext> m_result;
};

} // namespace platform
