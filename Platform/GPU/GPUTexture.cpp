/*
 * Creates the Vulkan image, memory and view behind a 2D texture, fills it from CPU pixels and
 * takes it apart again. GPUTexture::make checks the request against the device, builds the objects
 * into a GPUTextureNative, then moves the image to the general layout with commands that are run
 * and waited for. A half-built native is released by its own destructor, so a failing step simply
 * returns null. Later uploads through replace rely on that general layout and do no layout change
 * of their own.
 */
#include "Platform/GPU/GPUTexture.h"

#include "Platform/GPU/GPUBuffer.h"
#include "Platform/GPU/GPUDevice.h"
#include "Platform/GPU/GPUDriverExitGate.h"
#include "Platform/GPU/VulkanNative.h"

namespace platform {

namespace {

// Both transfer bits are set for every texture: the first clear and replace write by transfer, and
// copySource therefore needs no branch here. For example shaderRead | sampled gives the two
// transfer bits plus STORAGE and SAMPLED.
VkImageUsageFlags usageFlags(const GPUTextureDescriptor& descriptor)
{
    VkImageUsageFlags flags = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    // Reading and writing from a shader both go through a storage image, so either bit asks for
    // the same flag; reads through a sampler are the separate sampled usage.
    if (descriptor.usage & (GPUTextureUsage::shaderRead | GPUTextureUsage::shaderWrite))
        flags |= VK_IMAGE_USAGE_STORAGE_BIT;
    if (descriptor.usage & GPUTextureUsage::renderTarget)
        flags |= VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    if (descriptor.usage & GPUTextureUsage::sampled)
        flags |= VK_IMAGE_USAGE_SAMPLED_BIT;
    return flags;
}

// Turns the plain count into Vulkan's flag: 4 becomes VK_SAMPLE_COUNT_4_BIT, and a count other
// than 2, 4 or 8 becomes one sample.
VkSampleCountFlagBits sampleBits(int count)
{
    switch (count) {
    case 2: return VK_SAMPLE_COUNT_2_BIT;
    case 4: return VK_SAMPLE_COUNT_4_BIT;
    case 8: return VK_SAMPLE_COUNT_8_BIT;
    default: return VK_SAMPLE_COUNT_1_BIT;
    }
}

// Asks the device what the format supports before an image is created with it. The tests mirror
// the optional flags of usageFlags, so a usage bit added there needs its feature test here as
// well.
bool formatServes(VkPhysicalDevice physical, VkFormat format, const GPUTextureDescriptor& descriptor)
{
    VkFormatProperties properties;
    vkGetPhysicalDeviceFormatProperties(physical, format, &properties);
    // The optimal tiling features are the ones that count, because make creates the image with
    // VK_IMAGE_TILING_OPTIMAL.
    const auto features = properties.optimalTilingFeatures;
    if ((descriptor.usage & (GPUTextureUsage::shaderRead | GPUTextureUsage::shaderWrite)) && !(features & VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT))
        return false;
    if ((descriptor.usage & GPUTextureUsage::renderTarget) && !(features & VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT))
        return false;
    const VkFormatFeatureFlags filtered = VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT | VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT;
    // Both bits must be present, hence the comparison with the whole mask: a format that can be
    // sampled but not linearly filtered is refused.
    if ((descriptor.usage & GPUTextureUsage::sampled) && (features & filtered) != filtered)
        return false;
    return true;
}

} // namespace

// Also runs for a native that make gave up on halfway, so each handle is tested before it is
// destroyed. The view goes before the image it looks at, and the image before the memory bound to
// it.
GPUTextureNative::~GPUTextureNative()
{
    if (!GPUDriverExitGate::isOpen())
        return; // the process is exiting: the system takes it back
    if (view)
        vkDestroyImageView(device, view, nullptr);
    if (image)
        vkDestroyImage(device, image, nullptr);
    if (memory)
        vkFreeMemory(device, memory, nullptr);
}

// Runs the checks that need no Vulkan object first, then creates the image, its memory and its
// view in that order, since each step uses the one before.
std::shared_ptr<GPUTexture> GPUTexture::make(std::shared_ptr<GPUDevice> device, const GPUTextureDescriptor& descriptor)
{
    // The device is tested first because the size limits are read from it. A side equal to
    // maximumTextureSide() is still accepted.
    if (!device || descriptor.width < 1 || descriptor.height < 1 || descriptor.width > device->maximumTextureSide()
        || descriptor.height > device->maximumTextureSide())
        return nullptr;
    const bool multisample = descriptor.sampleCount > 1;
    // A multisample texture cannot be read or written by shaders or sampled.
    if (multisample && (descriptor.usage & (GPUTextureUsage::shaderRead | GPUTextureUsage::shaderWrite | GPUTextureUsage::sampled)))
        return nullptr;
    auto& d = device->native();
    const VkFormat format = vulkanFormat(descriptor.pixelFormat);
    if (!formatServes(d.physicalDevice, format, descriptor))
        return nullptr;

    // From here on the handles belong to this object, and any early return destroys whatever has
    // been made so far. The device parameter outlives this local, so the VkDevice is still held at
    // that point.
    auto native = std::make_unique<GPUTextureNative>();
    native->device = d.device;
    VkImageCreateInfo info {};
    info.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = format;
    info.extent = { std::uint32_t(descriptor.width), std::uint32_t(descriptor.height), 1 };
    info.mipLevels = 1;
    info.arrayLayers = 1;
    info.samples = sampleBits(descriptor.sampleCount);
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = usageFlags(descriptor);
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    if (vkCreateImage(d.device, &info, nullptr, &native->image) != VK_SUCCESS)
        return nullptr;
    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(d.device, native->image, &requirements);
    // The requirements narrow the choice to memory types this image accepts; device-local memory
    // keeps it in GPU-only storage.
    native->memory = d.allocate(requirements, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    if (!native->memory)
        return nullptr;
    // The offset is 0 because the allocation serves this image alone. Memory has to be bound
    // before a view of the image can be made.
    if (vkBindImageMemory(d.device, native->image, native->memory, 0) != VK_SUCCESS)
        return nullptr;
    VkImageViewCreateInfo viewInfo {};
    viewInfo.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    viewInfo.image = native->image;
    viewInfo.viewType = VK_IMAGE_VIEW_TYPE_2D;
    viewInfo.format = format;
    // The fields are aspect, first mip level, level count, first layer and layer count: the single
    // level and single layer the image was created with.
    viewInfo.subresourceRange = { VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1 };
    if (vkCreateImageView(d.device, &viewInfo, nullptr, &native->view) != VK_SUCCESS)
        return nullptr;

    // Every texture lives in the general layout, so any command buffer may
    // use it without knowing its history. The contents start as zero.
    const VkImage image = native->image;
    const bool ready = d.runNow([&](VkCommandBuffer commands) {
        VkImageMemoryBarrier barrier {};
        barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
        // A new image has no earlier access to wait for, so the source mask is empty and the
        // source stage is the top of the pipe. An old layout of UNDEFINED lets the driver drop the
        // contents, which is fine as nothing has been written yet.
        barrier.srcAccessMask = 0;
        barrier.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
        barrier.newLayout = VK_IMAGE_LAYOUT_GENERAL;
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = image;
        barrier.subresourceRange = { VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1 };
        // This has to come before the clear, which expects the image to be in the general layout
        // already.
        vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0, nullptr, 0, nullptr, 1, &barrier);
        // A multisample image gets the layout change but no clear, so its contents are undefined
        // until something is rendered into it.
        if (!multisample) {
            const VkClearColorValue zero {};
            const VkImageSubresourceRange range { VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1 };
            vkCmdClearColorImage(commands, image, VK_IMAGE_LAYOUT_GENERAL, &zero, 1, &range);
        }
        // Makes the clear's writes visible to shader and transfer accesses in later commands,
        // including those in later submissions to the same queue.
        VkMemoryBarrier memoryBarrier {};
        memoryBarrier.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
        memoryBarrier.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        memoryBarrier.dstAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT | VK_ACCESS_TRANSFER_READ_BIT;
        vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 1, &memoryBarrier, 0, nullptr, 0, nullptr);
    });
    if (!ready)
        return nullptr;
    // The constructor is private, so std::make_shared could not call it. The texture takes over
    // the device reference here, which keeps the VkDevice alive as long as the texture.
    return std::shared_ptr<GPUTexture>(new GPUTexture(std::move(device), std::move(native), descriptor));
}

GPUTexture::GPUTexture(std::shared_ptr<GPUDevice> device, std::unique_ptr<GPUTextureNative> native, const GPUTextureDescriptor& descriptor)
    : m_device(std::move(device))
    , m_native(std::move(native))
    , m_descriptor(descriptor)
{
}

// Defined here because GPUTextureNative is incomplete in the public header. Members are destroyed
// in reverse order, so m_native releases its Vulkan objects while m_device still holds the device.
GPUTexture::~GPUTexture() = default;

// Checks that the image fits, puts its pixels in a staging buffer, then records a barrier, the
// copy and a second barrier, and waits. The result is that of runNow, so a failed submission also
// gives false.
bool GPUTexture::replace(const Image& image)
{
    if (image.pixelWidth() != width() || image.pixelHeight() != height() || m_descriptor.sampleCount > 1
        || m_descriptor.pixelFormat != GPUPixelFormat::rgba8Unorm)
        return false;
    // Four bytes for each RGBA8 pixel: 1920 × 1080 needs 8,294,400 bytes. The sides are widened
    // before multiplying because 30000 × 30000 × 4 is 3,600,000,000, too large for a 32-bit int.
    const std::size_t length = std::size_t(width()) * std::size_t(height()) * 4;
    // The copy reads exactly this many bytes, so a pixel store of another length, such as one with
    // padded rows, is refused.
    if (image.pixels().size() != length)
        return false;
    // Staged through a buffer the CPU writes; the copy is waited for, so the
    // staging memory goes when this returns and nothing else may be reading
    // the texture meanwhile (work committed earlier is ordered before it).
    auto staging = m_device->makeBuffer(length, image.data());
    if (!staging)
        return false;
    const VkImage target = m_native->image;
    const VkBuffer source = staging->native().buffer;
    const VkExtent3D extent { std::uint32_t(width()), std::uint32_t(height()), 1 };
    // The lambda takes plain handles; staging and this texture keep them valid because runNow
    // returns only after the work is done or a step has failed.
    return m_device->native().runNow([&](VkCommandBuffer commands) {
        // Earlier shader or transfer writes to the texture must finish before the copy overwrites
        // it.
        recordFullBarrier(commands);
        // The zeroed fields matter: buffer offset 0, and a row length and image height of 0, which
        // Vulkan reads as tightly packed rows. The image offset is 0 too, so the copy covers the
        // whole texture.
        VkBufferImageCopy region {};
        region.imageSubresource = { VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1 };
        region.imageExtent = extent;
        vkCmdCopyBufferToImage(commands, source, target, VK_IMAGE_LAYOUT_GENERAL, 1, &region);
        // Without this barrier a later shader read or transfer could still see the old pixels.
        VkMemoryBarrier written {};
        written.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
        written.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        written.dstAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_TRANSFER_READ_BIT;
        vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 1, &written, 0, nullptr, 0, nullptr);
    });
}

} // namespace platform
