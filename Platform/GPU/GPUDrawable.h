#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Image.h"

#include <functional>
#include <memory>
#include <optional>

namespace platform {

class GPUBuffer;
class GPUCommandBuffer;
class GPUDevice;

// The target one frame draws into and then presents: a block of RGBA8 pixels
// (premultiplied, rows top first, 4 bytes a pixel) in memory both the GPU and
// the CPU reach, so a kernel writes the picture where the CPU reads it and
// nothing is copied back. Presenting hands the picture to whoever shows it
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
    void deliver(GPUCommandBuffer& commandBuffer);

    std::shared_ptr<GPUBuffer> m_pixels;
    int m_width = 0;
    int m_height = 0;
    Size m_pointSize;
    PresentHandler m_onPresent;
    std::weak_ptr<GPUCommandBuffer> m_presenting; // the frame in flight, if any
};

} // namespace platform
