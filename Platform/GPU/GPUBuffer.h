#pragma once

#include "Platform/Foundation/Export.h"

#include <cstddef>
#include <memory>

namespace platform {

class GPUDevice;
struct GPUBufferNative;

// A block of memory both the CPU and the GPU reach (shared storage), mapped
// for the buffer's whole life. Writing it while submitted work reads it is
// the owner's fault: owners wait for that work first. [any thread]
class HV_EXPORT GPUBuffer {
public:
    // Made through GPUDevice::makeBuffer.
    static std::shared_ptr<GPUBuffer> make(std::shared_ptr<GPUDevice> device, std::size_t length, const void* bytes);
    ~GPUBuffer();
    GPUBuffer(const GPUBuffer&) = delete;
    GPUBuffer& operator=(const GPUBuffer&) = delete;

    std::size_t length() const { return m_length; }
    void* contents() const;
    const std::shared_ptr<GPUDevice>& device() const { return m_device; }
    GPUBufferNative& native() const { return *m_native; }
    // Whether kernels can also see the whole buffer as 32-bit texels (made
    // once, on first ask): not when the device's texel buffers are shorter
    // than the buffer's words. A kernel that reads the texels needs this.
    bool hasWordTexels() const;

private:
    GPUBuffer(std::shared_ptr<GPUDevice> device, std::unique_ptr<GPUBufferNative> native, std::size_t length);

    std::shared_ptr<GPUDevice> m_device;
    std::unique_ptr<GPUBufferNative> m_native;
    std::size_t m_length = 0;
};

} // namespace platform
