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
class GPUTexture;

// A colour texture (RGBA8, premultiplied) that one frame draws into and then
// presents: presenting copies it back to the CPU when the frame's command
// buffer completes and hands the picture to whoever shows it. A drawable is
// busy from presentation until its picture is delivered. [main thread]
class HV_EXPORT GPUDrawable : public std::enable_shared_from_this<GPUDrawable> {
public:
    using PresentHandler = std::function<void(const Image&)>;

    // Null when the texture or its read-back buffer cannot be made.
    static std::shared_ptr<GPUDrawable> make(const std::shared_ptr<GPUDevice>& device, int pixelWidth, int pixelHeight, Size pointSize);

    const std::shared_ptr<GPUTexture>& texture() const { return m_texture; }
    Size pointSize() const { return m_pointSize; }
    // Receives each presented picture.
    void setPresentHandler(PresentHandler handler) { m_onPresent = std::move(handler); }

    // Records the copy-back into `commandBuffer` and delivers the picture
    // when it completes without error. The caller commits the buffer.
    void present(GPUCommandBuffer& commandBuffer);
    // Whether a presented frame has not delivered its picture yet. A
    // presentation whose command buffer went away uncommitted ends here.
    bool isBusy();
    // Blocks until a presented frame has finished and delivers its picture now.
    void waitUntilPresented();

private:
    GPUDrawable(std::shared_ptr<GPUTexture> texture, std::shared_ptr<GPUBuffer> readBack, Size pointSize);
    void deliver(GPUCommandBuffer& commandBuffer);

    std::shared_ptr<GPUTexture> m_texture;
    std::shared_ptr<GPUBuffer> m_readBack;
    Size m_pointSize;
    PresentHandler m_onPresent;
    std::weak_ptr<GPUCommandBuffer> m_presenting; // the frame in flight, if any
};

} // namespace platform
