/*
 * Turns a sampler description into a Vulkan sampler held together with its device. make translates
 * filters and addressing, creates the sampler and returns null if there is no device or Vulkan
 * refuses; the native object's destructor releases the handle.
 */
#include "Platform/GPU/GPUSamplerState.h"

#include "Platform/GPU/GPUDevice.h"
#include "Platform/GPU/GPUDriverExitGate.h"
#include "Platform/GPU/VulkanNative.h"

namespace platform {

namespace {

VkFilter vulkanFilter(GPUSamplerFilter filter)
{
    return filter == GPUSamplerFilter::linear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
}

VkSamplerAddressMode vulkanAddressMode(GPUSamplerAddressMode mode, bool normalized)
{
    // Unnormalized coordinates allow only clamping.
    if (!normalized)
        return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    switch (mode) {
    case GPUSamplerAddressMode::repeat: return VK_SAMPLER_ADDRESS_MODE_REPEAT;
    case GPUSamplerAddressMode::mirrorRepeat: return VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
    // clampToEdge leaves the switch and shares the final return with values outside the
    // enumeration.
    case GPUSamplerAddressMode::clampToEdge: break;
    }
    return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
}

} // namespace

GPUSamplerStateNative::~GPUSamplerStateNative()
{
    if (!GPUDriverExitGate::isOpen())
        return; // the process is exiting: the system takes it back
    if (sampler)
        vkDestroySampler(device, sampler, nullptr);
}

std::shared_ptr<GPUSamplerState> GPUSamplerState::make(std::shared_ptr<GPUDevice> device, const GPUSamplerDescriptor& descriptor)
{
    if (!device)
        return nullptr;
    auto native = std::make_unique<GPUSamplerStateNative>();
    native->device = device->native().device;
    const VkSamplerAddressMode address = vulkanAddressMode(descriptor.addressMode, descriptor.normalizedCoordinates);
    VkSamplerCreateInfo info {};
    info.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    info.magFilter = vulkanFilter(descriptor.magFilter);
    info.minFilter = vulkanFilter(descriptor.minFilter);
    info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = address;
    info.addressModeV = address;
    info.addressModeW = address;
    // Together with the nearest mipmap mode and the zeroed minLod, this keeps reads at the base
    // level, as Vulkan also demands for unnormalized coordinates.
    info.maxLod = 0;
    // Vulkan's flag has the opposite sense: normalizedCoordinates true gives VK_FALSE, and
    // coordinates then run from 0 to 1 across the texture.
    info.unnormalizedCoordinates = descriptor.normalizedCoordinates ? VK_FALSE : VK_TRUE;
    if (vkCreateSampler(native->device, &info, nullptr, &native->sampler) != VK_SUCCESS)
        return nullptr;
    return std::shared_ptr<GPUSamplerState>(new GPUSamplerState(std::move(device), std::move(native), descriptor));
}

GPUSamplerState::GPUSamplerState(std::shared_ptr<GPUDevice> device, std::unique_ptr<GPUSamplerStateNative> native,
    const GPUSamplerDescriptor& descriptor)
    : m_device(std::move(device))
    , m_native(std::move(native))
    , m_descriptor(descriptor)
{
}

// m_native is declared after m_device and so goes first, while the device is still held.
GPUSamplerState::~GPUSamplerState() = default;

} // namespace platform
