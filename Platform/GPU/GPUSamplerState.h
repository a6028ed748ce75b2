#pragma once

#include "Platform/Foundation/Export.h"

#include <memory>

namespace platform {

class GPUDevice;
struct GPUSamplerStateNative;

enum class GPUSamplerFilter { nearest, linear };
enum class GPUSamplerAddressMode { clampToEdge, repeat, mirrorRepeat };

struct GPUSamplerDescriptor {
    GPUSamplerFilter minFilter = GPUSamplerFilter::nearest;
    GPUSamplerFilter magFilter = GPUSamplerFilter::nearest;
    GPUSamplerAddressMode addressMode = GPUSamplerAddressMode::clampToEdge;
    // Coordinates are 0...1 across the texture (false) or in pixels (true).
    bool normalizedCoordinates = true;
};

// How a fragment function reads a texture: filtering between pixels and
// what lies beyond the edges. [any thread]
class HV_EXPORT GPUSamplerState {
public:
    // Made through GPUDevice::makeSamplerState; null when the device refuses it.
    static std::shared_ptr<GPUSamplerState> make(std::shared_ptr<GPUDevice> device, const GPUSamplerDescriptor& descriptor);
    ~GPUSamplerState();
    GPUSamplerState(const GPUSamplerState&) = delete;
    GPUSamplerState& operator=(const GPUSamplerState&) = delete;

    const GPUSamplerDescriptor& descriptor() const { return m_descriptor; }
    const std::shared_ptr<GPUDevice>& device() const { return m_device; }
    GPUSamplerStateNative& native() const { return *m_native; }

private:
    GPUSamplerState(std::shared_ptr<GPUDevice> device, std::unique_ptr<GPUSamplerStateNative> native, const GPUSamplerDescriptor& descriptor);

    std::shared_ptr<GPUDevice> m_device;
    std::unique_ptr<GPUSamplerStateNative> m_native;
    GPUSamplerDescriptor m_descriptor;
};

} // namespace platform
