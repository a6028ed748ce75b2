#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Image.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class GPUCommandBuffer;
class GPUDevice;
class GPUTexture;

// The source of command buffers of a device. Every queue of a device submits
// to the device's one hardware queue, which is safe to use from more than one
// thread; work runs in the order it was committed. [any thread]
class HV_EXPORT GPUCommandQueue : public std::enable_shared_from_this<GPUCommandQueue> {
public:
    ~GPUCommandQueue();
    GPUCommandQueue(const GPUCommandQueue&) = delete;
    GPUCommandQueue& operator=(const GPUCommandQueue&) = delete;

    // Null when the command buffer cannot be made.
    std::shared_ptr<GPUCommandBuffer> makeCommandBuffer();

    // Waits for the work committed so far and copies out a texture's pixels,
    // rows top first, tightly packed (4 bytes a pixel). For captures and
    // tests: it blocks.
    [[nodiscard]] ErrorOr<std::vector<std::uint8_t>> readBytes(const GPUTexture& texture);
    // The same for an RGBA8 or BGRA8 texture whose pixels are premultiplied
    // colour, as an image of `pointSize` (pixel size when zero).
    [[nodiscard]] ErrorOr<Image> readImage(const GPUTexture& texture, Size pointSize = {});

    const std::shared_ptr<GPUDevice>& device() const { return m_device; }

private:
    friend class GPUDevice;
    explicit GPUCommandQueue(std::shared_ptr<GPUDevice> device);

    std::shared_ptr<GPUDevice> m_device;
};

} // namespace platform
