/*
 * Hands out command buffers and reads textures back into CPU memory. readBytes copies the texture
 * into a temporary mapped buffer through the device's runNow, then into a vector. readImage builds
 * on it: it accepts two colour formats, puts the channels in RGBA order and wraps the bytes as an
 * Image.
 */
#include "Platform/GPU/GPUCommandQueue.h"

#include "Platform/GPU/GPUBuffer.h"
#include "Platform/GPU/GPUCommandBuffer.h"
#include "Platform/GPU/GPUDevice.h"
#include "Platform/GPU/GPUFaultPlan.h"
#include "Platform/GPU/GPUShaderLibrary.h"
#include "Platform/GPU/GPUTexture.h"
#include "Platform/GPU/VulkanNative.h"

#include <cstring>
#include <utility>

namespace platform {

GPUCommandQueue::GPUCommandQueue(std::shared_ptr<GPUDevice> device)
    : m_device(std::move(device))
{
}

GPUCommandQueue::~GPUCommandQueue() = default;

std::shared_ptr<GPUCommandBuffer> GPUCommandQueue::makeCommandBuffer()
{
    if (GPUFaultPlan::shouldFail(GPUFaultKind::commandBuffer))
        return nullptr;
    return GPUCommandBuffer::make(m_device);
}

ErrorOr<std::vector<std::uint8_t>> GPUCommandQueue::readBytes(const GPUTexture& texture)
{
    const Error failed { gpuErrorDomain, 6, "The texture could not be read back." };
    if (texture.descriptor().sampleCount > 1)
        return failed;
    const std::size_t length = std::size_t(texture.width()) * std::size_t(texture.height()) * bytesPerPixel(texture.pixelFormat());
    // A texture with no pixels gives a length of 0, for which make returns null, so it ends as a
    // failed read.
    auto buffer = GPUBuffer::make(m_device, length, nullptr);
    if (!buffer)
        return failed;
    auto& d = m_device->native();
    const bool copied = d.runNow([&](VkCommandBuffer commands) {
        // Earlier compute and transfer writes to the texture must land before it is copied.
        recordFullBarrier(commands);
        VkBufferImageCopy region {};
        region.imageSubresource = { VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1 };
        region.imageExtent = { std::uint32_t(texture.width()), std::uint32_t(texture.height()), 1 };
        vkCmdCopyImageToBuffer(commands, texture.native().image, VK_IMAGE_LAYOUT_GENERAL, buffer->native().buffer, 1, &region);
        // Without this barrier the memcpy below might not see what the copy wrote.
        VkMemoryBarrier toHost {};
        toHost.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
        toHost.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        toHost.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
        vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &toHost, 0, nullptr, 0, nullptr);
    });
    // The buffer starts as zeros, so going on after a failed copy could pass off blank pixels as
    // the texture.
    if (!copied)
        return failed;
    std::vector<std::uint8_t> bytes(length);
    std::memcpy(bytes.data(), buffer->contents(), length);
    return bytes;
}

ErrorOr<Image> GPUCommandQueue::readImage(const GPUTexture& texture, Size pointSize)
{
    const auto format = texture.pixelFormat();
    // The format is checked first, so an unsuitable texture costs no buffer and no GPU work.
    if (format != GPUPixelFormat::rgba8Unorm && format != GPUPixelFormat::bgra8Unorm)
        return Error { gpuErrorDomain, 6, "Only colour textures can be read back as images." };
    auto bytes = readBytes(texture);
    if (!bytes)
        return bytes.error();
    if (format == GPUPixelFormat::bgra8Unorm) {
        // Swaps blue and red in place: the bytes 10, 20, 30, 255 become 30, 20, 10, 255.
        for (std::size_t i = 0; i + 3 < bytes->size(); i += 4)
            std::swap((*bytes)[i], (*bytes)[i + 2]);
    }
    auto image = Image::make(texture.width(), texture.height(), std::move(*bytes), pointSize);
    if (!image)
        return Error { gpuErrorDomain, 6, "The texture is too large for an image." };
    return *image;
}

} // namespace platform
