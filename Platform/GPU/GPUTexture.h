#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/GPU/GPUTextureDescriptor.h"
#include "Platform/Graphics/Image.h"

#include <memory>

namespace platform {

class GPUDevice;
struct GPUTextureNative;

// A two-dimensional texture in GPU-only storage. It is ready for shader
// access as soon as it is made. [any thread]
class HV_EXPORT GPUTexture {
public:
    // Made through GPUDevice::makeTexture; null when the size is not 1 to the
    // device's largest side, the format cannot serve the usage, or memory runs out.
    static std::shared_ptr<GPUTexture> make(std::shared_ptr<GPUDevice> device, const GPUTextureDescriptor& descriptor);
    ~GPUTexture();
    GPUTexture(const GPUTexture&) = delete;
    GPUTexture& operator=(const GPUTexture&) = delete;

    int width() const { return m_descriptor.width; }
    int height() const { return m_descriptor.height; }
    GPUPixelFormat pixelFormat() const { return m_descriptor.pixelFormat; }
    const GPUTextureDescriptor& descriptor() const { return m_descriptor; }
    // Copies an image of exactly this size into an RGBA8 single-sample
    // texture (premultiplied pixels, top row first) and waits for the copy.
    // False when the sizes or format differ or the staging buffer cannot be made.
    bool replace(const Image& image);
    const std::shared_ptr<GPUDevice>& device() const { return m_device; }
    GPUTextureNative& native() const { return *m_native; }

private:
    GPUTexture(std::shared_ptr<GPUDevice> device, std::unique_ptr<GPUTextureNative> native, const GPUTextureDescriptor& descriptor);

    std::shared_ptr<GPUDevice> m_device;
    std::unique_ptr<GPUTextureNative> m_native;
    GPUTextureDescriptor m_descriptor;
};

} // namespace platform
