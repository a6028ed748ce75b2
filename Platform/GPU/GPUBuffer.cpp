/*
 * Creates a Vulkan buffer with its own memory, maps it once and fills it before anyone else sees
 * it. make builds the handles step by step inside a GPUBufferNative, whose destructor releases
 * whatever exists, so a failed step can simply return null. The texel view is not part of that:
 * hasWordTexels adds it on first ask and remembers the outcome.
 */
#include "Platform/GPU/GPUBuffer.h"

#include "Platform/GPU/GPUDevice.h"
#include "Platform/GPU/GPUDriverExitGate.h"
#include "Platform/GPU/VulkanNative.h"

#include <cstring>

namespace platform {

GPUBufferNative::~GPUBufferNative()
{
    if (!GPUDriverExitGate::isOpen())
        return; // the process is exiting: the system takes it back
    // The view goes before the buffer it looks into, and the buffer before the memory bound to it.
    if (wordTexels)
        vkDestroyBufferView(device, wordTexels, nullptr);
    if (mapped)
        vkUnmapMemory(device, memory);
    if (buffer)
        vkDestroyBuffer(device, buffer, nullptr);
    if (memory)
        vkFreeMemory(device, memory, nullptr);
}

bool GPUBuffer::hasWordTexels() const
{
    // Encoders on several threads may bind one buffer.
    std::call_once(m_native->wordTexelsMade, [&] {
        // Only whole words count: a length of 10 gives 2 words and a view of 8 bytes, leaving the
        // last 2 bytes outside it.
        const std::size_t words = m_length / 4;
        if (words == 0 || words > m_device->native().limits.maxTexelBufferElements)
            return;
        VkBufferViewCreateInfo info {};
        info.sType = VK_STRUCTURE_TYPE_BUFFER_VIEW_CREATE_INFO;
        info.buffer = m_native->buffer;
        info.format = VK_FORMAT_R32_UINT;
        info.offset = 0;
        info.range = VkDeviceSize(words) * 4;
        // A failure is final for this buffer, as call_once does not run again after a normal
        // return.
        if (vkCreateBufferView(m_native->device, &info, nullptr, &m_native->wordTexels) != VK_SUCCESS)
            m_native->wordTexels = VK_NULL_HANDLE;
    });
    return m_native->wordTexels != VK_NULL_HANDLE;
}

std::shared_ptr<GPUBuffer> GPUBuffer::make(std::shared_ptr<GPUDevice> device, std::size_t length, const void* bytes)
{
    if (!device || length == 0)
        return nullptr;
    auto& d = device->native();
    auto native = std::make_unique<GPUBufferNative>();
    native->device = d.device;
    VkBufferCreateInfo info {};
    info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
    info.size = length;
    info.usage = VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_STORAGE_TEXEL_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_SRC_BIT
        | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    if (vkCreateBuffer(d.device, &info, nullptr, &native->buffer) != VK_SUCCESS)
        return nullptr;
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(d.device, native->buffer, &requirements);
    // Coherent memory lets the CPU read and write through the mapping with no flush or invalidate
    // calls.
    native->memory = d.allocate(requirements, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    if (!native->memory)
        return nullptr;
    if (vkBindBufferMemory(d.device, native->buffer, native->memory, 0) != VK_SUCCESS)
        return nullptr;
    if (vkMapMemory(d.device, native->memory, 0, VK_WHOLE_SIZE, 0, &native->mapped) != VK_SUCCESS)
        return nullptr;
    // Fresh Vulkan memory has undefined contents, so without a source the buffer is cleared.
    if (bytes)
        std::memcpy(native->mapped, bytes, length);
    else
        std::memset(native->mapped, 0, length);
    return std::shared_ptr<GPUBuffer>(new GPUBuffer(std::move(device), std::move(native), length));
}

// m_device is declared before m_native and so is destroyed after it: this buffer's reference to
// the device lasts until its Vulkan handles are gone.
GPUBuffer::GPUBuffer(std::shared_ptr<GPUDevice> device, std::unique_ptr<GPUBufferNative> native, std::size_t length)
    : m_device(std::move(device))
    , m_native(std::move(native))
    , m_length(length)
{
}

GPUBuffer::~GPUBuffer() = default;

void* GPUBuffer::contents() const { return m_native->mapped; }

} // namespace platform
