#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"
#include "Platform/GPU/GPUSamplerState.h"
#include "Platform/GPU/GPUTextureDescriptor.h"
#include "Platform/Graphics/Image.h"

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

class GPUBuffer;
class GPUCommandQueue;
class GPUComputePipeline;
class GPUFunction;
class GPUShaderLibrary;
class GPUTexture;
struct GPUDeviceNative;

// One GPU. The process has one default device, made on first use: the first
// hardware GPU (discrete, then integrated, then virtual) that can run compute
// work. HV_GPU_DEVICE=software picks the software device instead (as the
// tests do) and HV_GPU_DEVICE=none hides every device. Every object made on a
// device keeps the device alive. [any thread]
class HV_EXPORT GPUDevice : public std::enable_shared_from_this<GPUDevice> {
public:
    // The process-wide device; null when the machine has none to offer.
    static std::shared_ptr<GPUDevice> systemDefault();
    // Forgets the process-wide device (tests): the next systemDefault() looks
    // again, so a changed HV_GPU_DEVICE or fault plan takes effect. Objects
    // still holding the old device keep it until they go.
    static void resetSystemDefault();

    ~GPUDevice();
    GPUDevice(const GPUDevice&) = delete;
    GPUDevice& operator=(const GPUDevice&) = delete;

    const std::string& name() const { return m_name; }
    bool isSoftware() const { return m_isSoftware; }
    // The largest side of a two-dimensional texture.
    int maximumTextureSide() const { return m_maximumTextureSide; }

    // Null when the queue cannot be made.
    std::shared_ptr<GPUCommandQueue> makeCommandQueue();
    // A buffer the CPU can write and read (shared storage), with `bytes`
    // copied in when given. Null when it cannot be made or `length` is 0.
    std::shared_ptr<GPUBuffer> makeBuffer(std::size_t length, const void* bytes = nullptr);
    // Null when the size or format is not supported or memory runs out.
    std::shared_ptr<GPUTexture> makeTexture(const GPUTextureDescriptor& descriptor);
    // An RGBA8 texture holding the image's pixels (premultiplied, top row
    // first), with the given usage; null as above or when the upload fails.
    std::shared_ptr<GPUTexture> makeTexture(const Image& image, unsigned usage = GPUTextureUsage::sampled);
    // Null when the device refuses the sampler.
    std::shared_ptr<GPUSamplerState> makeSamplerState(const GPUSamplerDescriptor& descriptor);
    // A compute pipeline of a compute function; the error's description says
    // why it could not be made.
    [[nodiscard]] ErrorOr<std::shared_ptr<GPUComputePipeline>> makeComputePipeline(const GPUFunction& function);
    // Opens a shader library file and checks it whole.
    [[nodiscard]] ErrorOr<std::shared_ptr<GPUShaderLibrary>> makeLibrary(const std::string& path);

    // Blocks until all work submitted to the device has finished.
    void waitUntilIdle();

    GPUDeviceNative& native() const { return *m_native; }

private:
    GPUDevice(std::unique_ptr<GPUDeviceNative> native, std::string name, bool isSoftware, int maximumTextureSide);
    static std::shared_ptr<GPUDevice> make();

    std::unique_ptr<GPUDeviceNative> m_native;
    std::string m_name;
    bool m_isSoftware = false;
    int m_maximumTextureSide = 0;
};

} // namespace platform
