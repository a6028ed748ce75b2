#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/GPU/GPUPixelFormat.h"
#include "Platform/Graphics/Image.h"

#include <functional>
#include <memory>
#include <optional>

namespace platform {

class GPUBuffer;
class GPUCommandBuffer;
class GPUDevice;
class GPUTexture;

// The target one frame draws into and then presents: a block of RGBA8 pixels
// (premultiplied, rows top first, 4 bytes a pixel) in memory both the GPU and
// the CPU reach, so a kernel writes the picture where the CPU reads it and
// nothing is copied back; or, for render passes, its colour texture (BGRA8,
// made on first use), which presenting copies into the pixels. Presenting hands the picture to whoever shows it
// when the frame's command buffer completes. A drawable is busy from
// presentation until its picture is delivered. [main thread]
class HV_EXPORT GPUDrawable : public std::enable_shared_from_this<GPUDrawable> {
public:
    using PresentHandler = std::function<void(const Image&)>;

    // Null when the size is beyond what an image holds or memory runs out.
    static std::shared_ptr<GPUDrawable> make(const std::shared_ptr<GPUDevice>& device, int pixelWidth, int pixelHeight, Size pointSize);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Bound by kernels as a buffer of packed RGBA8 words, row by row.
    const std::shared_ptr<GPUBuffer>& pixels() const { return m_pixels; }
    // The colour texture a render pass draws into; the frame that asks for it
    // presents the texture's picture instead of the pixels. Null when it
    // cannot be made.
    std::shared_ptr<GPUTexture> texture();
    static constexpr GPUPixelFormat texturePixelFormat = GPUPixelFormat::bgra8Unorm;
    Size pointSize() const { return m_pointSize; }
    // Receives each presented picture.
    void setPresentHandler(PresentHandler handler) { m_onPresent = std::move(handler); }

    // Delivers the picture when `commandBuffer` completes without error. The
    // caller commits the buffer.
    void present(GPUCommandBuffer& commandBuffer);
    // Whether a presented frame has not delivered its picture yet. A
    // presentation whose command buffer went away uncommitted ends here.
    bool isBusy();
    // Blocks until a presented frame has finished and delivers its picture now.
    void waitUntilPresented();

private:
    GPUDrawable(std::shared_ptr<GPUBuffer> pixels, int width, int height, Size pointSize);
    void deliver(GPUCommandBuffer& commandBuffer, bool fromTexture);

    std::shared_ptr<GPUBuffer> m_pixels;
    std::shared_ptr<GPUTexture> m_texture;
    bool m_textureAsked = false; // since the last presentation
    int m_width = 0;
    int m_height = 0;
    Size m_pointSize;
    PresentHandler m_onPresent;
    std::weak_ptr<GPUCommandBuffer> m_presenting; // the frame in flight, if any
};

} // namespace platform
