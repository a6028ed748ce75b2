#pragma once

// The Vulkan objects behind the GPU types. Only the layer's own sources
// include this header; no Vulkan type appears in a public header.

#include "Platform/GPU/GPUPixelFormat.h"

#include <vulkan/vulkan.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

class GPUCommandBuffer;

// Waits for committed command buffers that have completion handlers, in the
// order they were committed, and hands each one's handlers to the main run
// loop. Its thread starts with the first such buffer.
class GPUCompletionWatcher {
public:
    explicit GPUCompletionWatcher(VkDevice device) : m_device(device) { }
    ~GPUCompletionWatcher();

    void enqueue(std::shared_ptr<GPUCommandBuffer> commandBuffer);

private:
    void run();

    VkDevice m_device;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<GPUCommandBuffer>> m_pending;
    bool m_stopping = false;
    std::thread m_thread;
};

struct GPUDeviceNative {
    VkInstance instance = VK_NULL_HANDLE;
    VkDebugUtilsMessengerEXT messenger = VK_NULL_HANDLE;
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    VkQueue queue = VK_NULL_HANDLE;
    std::uint32_t queueFamily = 0;
    VkPhysicalDeviceMemoryProperties memory {};
    VkPhysicalDeviceLimits limits {};
    std::uint32_t subgroupSize = 8;
    PFN_vkCmdPushDescriptorSetKHR pushDescriptorSet = nullptr;
    // The queue may be submitted to from more than one thread.
    std::mutex queueLock;
    std::unique_ptr<GPUCompletionWatcher> watcher;

    ~GPUDeviceNative();

    // A memory type with all `required` properties among `allowedTypes`; -1 when none.
    int memoryType(std::uint32_t allowedTypes, VkMemoryPropertyFlags required) const;
    // Memory for an object with these requirements, of a type with all
    // `required` properties; null when there is no such type or it cannot
    // be allocated.
    VkDeviceMemory allocate(const VkMemoryRequirements& requirements, VkMemoryPropertyFlags required) const;
    // Records commands with `record`, submits them and waits: for set-up work
    // that is not a caller's command buffer. False when any step fails.
    bool runNow(const std::function<void(VkCommandBuffer)>& record);
    VkResult submit(const VkSubmitInfo& info, VkFence fence);
};

struct GPUBufferNative {
    VkDevice device = VK_NULL_HANDLE;
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    void* mapped = nullptr;
    // The buffer's whole words as 32-bit unsigned texels, made on first
    // use; VK_NULL_HANDLE when the device cannot view it so.
    VkBufferView wordTexels = VK_NULL_HANDLE;
    std::once_flag wordTexelsMade;
    ~GPUBufferNative();
};

struct GPUTextureNative {
    VkDevice device = VK_NULL_HANDLE;
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
    ~GPUTextureNative();
};

struct GPUSamplerStateNative {
    VkDevice device = VK_NULL_HANDLE;
    VkSampler sampler = VK_NULL_HANDLE;
    ~GPUSamplerStateNative();
};

struct GPUComputePipelineNative {
    VkDevice device = VK_NULL_HANDLE;
    VkShaderModule module = VK_NULL_HANDLE;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    VkPipeline pipeline = VK_NULL_HANDLE; // for the default group
    // Pipelines for other group sizes (width, height), made on first use.
    std::mutex variantLock;
    std::map<std::pair<std::uint32_t, std::uint32_t>, VkPipeline> variants;
    ~GPUComputePipelineNative();

    // The kernel compiled for a group of width × height; VK_NULL_HANDLE when
    // the device refuses it (or the fault plan says so).
    VkPipeline compile(std::uint32_t width, std::uint32_t height);
    VkPipeline variant(std::uint32_t width, std::uint32_t height);
};

// Binding numbers of the one descriptor set every kernel uses: texture index
// i at binding i, buffer index i at binding firstBufferBinding + i and, as
// 32-bit unsigned texels (an r32ui uimageBuffer), at firstWordTexelBinding +
// i; small constants (setBytes) are push constants.
inline constexpr std::uint32_t textureBindingCount = 8;
inline constexpr std::uint32_t firstBufferBinding = 8;
inline constexpr std::uint32_t bufferBindingCount = 8;
inline constexpr std::uint32_t firstWordTexelBinding = firstBufferBinding + bufferBindingCount;
inline constexpr std::uint32_t bindingCount = firstWordTexelBinding + bufferBindingCount;
inline constexpr std::uint32_t pushConstantBytes = 128;

VkFormat vulkanFormat(GPUPixelFormat format);

} // namespace platform

namespace platform {

struct GPUCommandBufferNative {
    VkDevice device = VK_NULL_HANDLE;
    VkCommandPool pool = VK_NULL_HANDLE;
    VkCommandBuffer commands = VK_NULL_HANDLE;
    VkFence fence = VK_NULL_HANDLE;
    ~GPUCommandBufferNative();
};

// Orders every earlier shader or transfer write before every later shader or
// transfer access, in this command buffer and across earlier submissions.
void recordFullBarrier(VkCommandBuffer commands);

} // namespace platform
