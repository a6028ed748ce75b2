// The functions of the Vulkan loader the platform calls, opened on first use
// (see Platform/Loader/LazyLibrary.h): only a saver that makes a GPU device
// needs the loader, and a saver drawn on the CPU never loads it. Without the
// loader, making an instance fails and no device is made.
#include "Platform/Loader/LazyLibrary.h"

#include <vulkan/vulkan.h>

namespace {
// Every entry below names this one object, so they all share a single opened library. The name
// carries the loader's major version, ".so.1", which is the file a system has without development
// packages installed.
platform::LazyLibrary libVulkan("libvulkan.so.1");
}

// Each entry gives the library, the value to answer with when the function cannot be reached, the
// return type, the name, the parameters and the same parameters again as call arguments, which
// must keep their order. VkResult functions answer VK_ERROR_INITIALIZATION_FAILED, so callers that
// compare with VK_SUCCESS, as GPUTexture::make does, take their ordinary failure path. The two
// ProcAddr functions answer nullptr, and void functions leave the value empty. The push descriptor
// extension function has no entry; GPUDeviceNative holds it as a function pointer.
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkAllocateCommandBuffers,
    (VkDevice device, const VkCommandBufferAllocateInfo* pAllocateInfo, VkCommandBuffer* pCommandBuffers),
    (device, pAllocateInfo, pCommandBuffers))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkAllocateMemory,
    (VkDevice device, const VkMemoryAllocateInfo* pAllocateInfo, const VkAllocationCallbacks* pAllocator, VkDeviceMemory* pMemory),
    (device, pAllocateInfo, pAllocator, pMemory))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkBeginCommandBuffer,
    (VkCommandBuffer commandBuffer, const VkCommandBufferBeginInfo* pBeginInfo), (commandBuffer, pBeginInfo))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkBindBufferMemory,
    (VkDevice device, VkBuffer buffer, VkDeviceMemory memory, VkDeviceSize memoryOffset), (device, buffer, memory, memoryOffset))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkBindImageMemory,
    (VkDevice device, VkImage image, VkDeviceMemory memory, VkDeviceSize memoryOffset), (device, image, memory, memoryOffset))
HV_LAZY_FUNCTION(libVulkan, , void, vkCmdBeginRenderPass,
    (VkCommandBuffer commandBuffer, const VkRenderPassBeginInfo* pRenderPassBegin, VkSubpassContents contents),
    (commandBuffer, pRenderPassBegin, contents))
HV_LAZY_FUNCTION(libVulkan, , void, vkCmdBindPipeline,
    (VkCommandBuffer commandBuffer, VkPipelineBindPoint pipelineBindPoint, VkPipeline pipeline),
    (commandBuffer, pipelineBindPoint, pipeline))
HV_LAZY_FUNCTION(libVulkan, , void, vkCmdClearColorImage,
    (VkCommandBuffer commandBuffer, VkImage image, VkImageLayout imageLayout, const VkClearColorValue* pColor, uint32_t rangeCount, const VkImageSubresourceRange* pRanges),
    (commandBuffer, image, imageLayout, pColor, rangeCount, pRanges))
HV_LAZY_FUNCTION(libVulkan, , void, vkCmdCopyBufferToImage,
    (VkCommandBuffer commandBuffer, VkBuffer srcBuffer, VkImage dstImage, VkImageLayout dstImageLayout, uint32_t regionCount, const VkBufferImageCopy* pRegions),
    (commandBuffer, srcBuffer, dstImage, dstImageLayout, regionCount, pRegions))
HV_LAZY_FUNCTION(libVulkan, , void, vkCmdCopyImageToBuffer,
    (VkCommandBuffer commandBuffer, VkImage srcImage, VkImageLayout srcImageLayout, VkBuffer dstBuffer, uint32_t regionCount, const VkBufferImageCopy* pRegions),
    (commandBuffer, srcImage, srcImageLayout, dstBuffer, regionCount, pRegions))
HV_LAZY_FUNCTION(libVulkan, , void, vkCmdDispatch,
    (VkCommandBuffer commandBuffer, uint32_t groupCountX, uint32_t groupCountY, uint32_t groupCountZ),
    (commandBuffer, groupCountX, groupCountY, groupCountZ))
HV_LAZY_FUNCTION(libVulkan, , void, vkCmdDraw,
    (VkCommandBuffer commandBuffer, uint32_t vertexCount, uint32_t instanceCount, uint32_t firstVertex, uint32_t firstInstance),
    (commandBuffer, vertexCount, instanceCount, firstVertex, firstInstance))
HV_LAZY_FUNCTION(libVulkan, , void, vkCmdEndRenderPass, (VkCommandBuffer commandBuffer), (commandBuffer))
HV_LAZY_FUNCTION(libVulkan, , void, vkCmdPipelineBarrier,
    (VkCommandBuffer commandBuffer, VkPipelineStageFlags srcStageMask, VkPipelineStageFlags dstStageMask, VkDependencyFlags dependencyFlags, uint32_t memoryBarrierCount, const VkMemoryBarrier* pMemoryBarriers, uint32_t bufferMemoryBarrierCount, const VkBufferMemoryBarrier* pBufferMemoryBarriers, uint32_t imageMemoryBarrierCount, const VkImageMemoryBarrier* pImageMemoryBarriers),
    (commandBuffer, srcStageMask, dstStageMask, dependencyFlags, memoryBarrierCount, pMemoryBarriers, bufferMemoryBarrierCount, pBufferMemoryBarriers, imageMemoryBarrierCount, pImageMemoryBarriers))
HV_LAZY_FUNCTION(libVulkan, , void, vkCmdPushConstants,
    (VkCommandBuffer commandBuffer, VkPipelineLayout layout, VkShaderStageFlags stageFlags, uint32_t offset, uint32_t size, const void* pValues),
    (commandBuffer, layout, stageFlags, offset, size, pValues))
HV_LAZY_FUNCTION(libVulkan, , void, vkCmdSetScissor,
    (VkCommandBuffer commandBuffer, uint32_t firstScissor, uint32_t scissorCount, const VkRect2D* pScissors),
    (commandBuffer, firstScissor, scissorCount, pScissors))
HV_LAZY_FUNCTION(libVulkan, , void, vkCmdSetViewport,
    (VkCommandBuffer commandBuffer, uint32_t firstViewport, uint32_t viewportCount, const VkViewport* pViewports),
    (commandBuffer, firstViewport, viewportCount, pViewports))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkCreateBuffer,
    (VkDevice device, const VkBufferCreateInfo* pCreateInfo, const VkAllocationCallbacks* pAllocator, VkBuffer* pBuffer),
    (device, pCreateInfo, pAllocator, pBuffer))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkCreateBufferView,
    (VkDevice device, const VkBufferViewCreateInfo* pCreateInfo, const VkAllocationCallbacks* pAllocator, VkBufferView* pView),
    (device, pCreateInfo, pAllocator, pView))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkCreateCommandPool,
    (VkDevice device, const VkCommandPoolCreateInfo* pCreateInfo, const VkAllocationCallbacks* pAllocator, VkCommandPool* pCommandPool),
    (device, pCreateInfo, pAllocator, pCommandPool))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkCreateComputePipelines,
    (VkDevice device, VkPipelineCache pipelineCache, uint32_t createInfoCount, const VkComputePipelineCreateInfo* pCreateInfos, const VkAllocationCallbacks* pAllocator, VkPipeline* pPipelines),
    (device, pipelineCache, createInfoCount, pCreateInfos, pAllocator, pPipelines))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkCreateDescriptorSetLayout,
    (VkDevice device, const VkDescriptorSetLayoutCreateInfo* pCreateInfo, const VkAllocationCallbacks* pAllocator, VkDescriptorSetLayout* pSetLayout),
    (device, pCreateInfo, pAllocator, pSetLayout))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkCreateDevice,
    (VkPhysicalDevice physicalDevice, const VkDeviceCreateInfo* pCreateInfo, const VkAllocationCallbacks* pAllocator, VkDevice* pDevice),
    (physicalDevice, pCreateInfo, pAllocator, pDevice))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkCreateFence,
    (VkDevice device, const VkFenceCreateInfo* pCreateInfo, const VkAllocationCallbacks* pAllocator, VkFence* pFence),
    (device, pCreateInfo, pAllocator, pFence))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkCreateFramebuffer,
    (VkDevice device, const VkFramebufferCreateInfo* pCreateInfo, const VkAllocationCallbacks* pAllocator, VkFramebuffer* pFramebuffer),
    (device, pCreateInfo, pAllocator, pFramebuffer))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkCreateGraphicsPipelines,
    (VkDevice device, VkPipelineCache pipelineCache, uint32_t createInfoCount, const VkGraphicsPipelineCreateInfo* pCreateInfos, const VkAllocationCallbacks* pAllocator, VkPipeline* pPipelines),
    (device, pipelineCache, createInfoCount, pCreateInfos, pAllocator, pPipelines))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkCreateImage,
    (VkDevice device, const VkImageCreateInfo* pCreateInfo, const VkAllocationCallbacks* pAllocator, VkImage* pImage),
    (device, pCreateInfo, pAllocator, pImage))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkCreateImageView,
    (VkDevice device, const VkImageViewCreateInfo* pCreateInfo, const VkAllocationCallbacks* pAllocator, VkImageView* pView),
    (device, pCreateInfo, pAllocator, pView))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkCreateInstance,
    (const VkInstanceCreateInfo* pCreateInfo, const VkAllocationCallbacks* pAllocator, VkInstance* pInstance),
    (pCreateInfo, pAllocator, pInstance))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkCreatePipelineLayout,
    (VkDevice device, const VkPipelineLayoutCreateInfo* pCreateInfo, const VkAllocationCallbacks* pAllocator, VkPipelineLayout* pPipelineLayout),
    (device, pCreateInfo, pAllocator, pPipelineLayout))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkCreateRenderPass,
    (VkDevice device, const VkRenderPassCreateInfo* pCreateInfo, const VkAllocationCallbacks* pAllocator, VkRenderPass* pRenderPass),
    (device, pCreateInfo, pAllocator, pRenderPass))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkCreateSampler,
    (VkDevice device, const VkSamplerCreateInfo* pCreateInfo, const VkAllocationCallbacks* pAllocator, VkSampler* pSampler),
    (device, pCreateInfo, pAllocator, pSampler))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkCreateShaderModule,
    (VkDevice device, const VkShaderModuleCreateInfo* pCreateInfo, const VkAllocationCallbacks* pAllocator, VkShaderModule* pShaderModule),
    (device, pCreateInfo, pAllocator, pShaderModule))
HV_LAZY_FUNCTION(libVulkan, , void, vkDestroyBuffer,
    (VkDevice device, VkBuffer buffer, const VkAllocationCallbacks* pAllocator), (device, buffer, pAllocator))
HV_LAZY_FUNCTION(libVulkan, , void, vkDestroyBufferView,
    (VkDevice device, VkBufferView bufferView, const VkAllocationCallbacks* pAllocator), (device, bufferView, pAllocator))
HV_LAZY_FUNCTION(libVulkan, , void, vkDestroyCommandPool,
    (VkDevice device, VkCommandPool commandPool, const VkAllocationCallbacks* pAllocator), (device, commandPool, pAllocator))
HV_LAZY_FUNCTION(libVulkan, , void, vkDestroyDescriptorSetLayout,
    (VkDevice device, VkDescriptorSetLayout descriptorSetLayout, const VkAllocationCallbacks* pAllocator),
    (device, descriptorSetLayout, pAllocator))
HV_LAZY_FUNCTION(libVulkan, , void, vkDestroyDevice,
    (VkDevice device, const VkAllocationCallbacks* pAllocator), (device, pAllocator))
HV_LAZY_FUNCTION(libVulkan, , void, vkDestroyFence,
    (VkDevice device, VkFence fence, const VkAllocationCallbacks* pAllocator), (device, fence, pAllocator))
HV_LAZY_FUNCTION(libVulkan, , void, vkDestroyFramebuffer,
    (VkDevice device, VkFramebuffer framebuffer, const VkAllocationCallbacks* pAllocator), (device, framebuffer, pAllocator))
HV_LAZY_FUNCTION(libVulkan, , void, vkDestroyImage,
    (VkDevice device, VkImage image, const VkAllocationCallbacks* pAllocator), (device, image, pAllocator))
HV_LAZY_FUNCTION(libVulkan, , void, vkDestroyImageView,
    (VkDevice device, VkImageView imageView, const VkAllocationCallbacks* pAllocator), (device, imageView, pAllocator))
HV_LAZY_FUNCTION(libVulkan, , void, vkDestroyInstance,
    (VkInstance instance, const VkAllocationCallbacks* pAllocator), (instance, pAllocator))
HV_LAZY_FUNCTION(libVulkan, , void, vkDestroyPipeline,
    (VkDevice device, VkPipeline pipeline, const VkAllocationCallbacks* pAllocator), (device, pipeline, pAllocator))
HV_LAZY_FUNCTION(libVulkan, , void, vkDestroyPipelineLayout,
    (VkDevice device, VkPipelineLayout pipelineLayout, const VkAllocationCallbacks* pAllocator),
    (device, pipelineLayout, pAllocator))
HV_LAZY_FUNCTION(libVulkan, , void, vkDestroyRenderPass,
    (VkDevice device, VkRenderPass renderPass, const VkAllocationCallbacks* pAllocator), (device, renderPass, pAllocator))
HV_LAZY_FUNCTION(libVulkan, , void, vkDestroySampler,
    (VkDevice device, VkSampler sampler, const VkAllocationCallbacks* pAllocator), (device, sampler, pAllocator))
HV_LAZY_FUNCTION(libVulkan, , void, vkDestroyShaderModule,
    (VkDevice device, VkShaderModule shaderModule, const VkAllocationCallbacks* pAllocator), (device, shaderModule, pAllocator))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkDeviceWaitIdle, (VkDevice device), (device))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkEndCommandBuffer,
    (VkCommandBuffer commandBuffer), (commandBuffer))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkEnumerateDeviceExtensionProperties,
    (VkPhysicalDevice physicalDevice, const char* pLayerName, uint32_t* pPropertyCount, VkExtensionProperties* pProperties),
    (physicalDevice, pLayerName, pPropertyCount, pProperties))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkEnumerateInstanceLayerProperties,
    (uint32_t* pPropertyCount, VkLayerProperties* pProperties), (pPropertyCount, pProperties))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkEnumeratePhysicalDevices,
    (VkInstance instance, uint32_t* pPhysicalDeviceCount, VkPhysicalDevice* pPhysicalDevices),
    (instance, pPhysicalDeviceCount, pPhysicalDevices))
HV_LAZY_FUNCTION(libVulkan, , void, vkFreeMemory,
    (VkDevice device, VkDeviceMemory memory, const VkAllocationCallbacks* pAllocator), (device, memory, pAllocator))
HV_LAZY_FUNCTION(libVulkan, , void, vkGetBufferMemoryRequirements,
    (VkDevice device, VkBuffer buffer, VkMemoryRequirements* pMemoryRequirements), (device, buffer, pMemoryRequirements))
HV_LAZY_FUNCTION(libVulkan, nullptr, PFN_vkVoidFunction, vkGetDeviceProcAddr,
    (VkDevice device, const char* pName), (device, pName))
HV_LAZY_FUNCTION(libVulkan, , void, vkGetDeviceQueue,
    (VkDevice device, uint32_t queueFamilyIndex, uint32_t queueIndex, VkQueue* pQueue),
    (device, queueFamilyIndex, queueIndex, pQueue))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkGetFenceStatus,
    (VkDevice device, VkFence fence), (device, fence))
HV_LAZY_FUNCTION(libVulkan, , void, vkGetImageMemoryRequirements,
    (VkDevice device, VkImage image, VkMemoryRequirements* pMemoryRequirements), (device, image, pMemoryRequirements))
HV_LAZY_FUNCTION(libVulkan, nullptr, PFN_vkVoidFunction, vkGetInstanceProcAddr,
    (VkInstance instance, const char* pName), (instance, pName))
HV_LAZY_FUNCTION(libVulkan, , void, vkGetPhysicalDeviceFormatProperties,
    (VkPhysicalDevice physicalDevice, VkFormat format, VkFormatProperties* pFormatProperties),
    (physicalDevice, format, pFormatProperties))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkGetPhysicalDeviceImageFormatProperties,
    (VkPhysicalDevice physicalDevice, VkFormat format, VkImageType type, VkImageTiling tiling, VkImageUsageFlags usage, VkImageCreateFlags flags, VkImageFormatProperties* pImageFormatProperties),
    (physicalDevice, format, type, tiling, usage, flags, pImageFormatProperties))
HV_LAZY_FUNCTION(libVulkan, , void, vkGetPhysicalDeviceMemoryProperties,
    (VkPhysicalDevice physicalDevice, VkPhysicalDeviceMemoryProperties* pMemoryProperties), (physicalDevice, pMemoryProperties))
HV_LAZY_FUNCTION(libVulkan, , void, vkGetPhysicalDeviceProperties,
    (VkPhysicalDevice physicalDevice, VkPhysicalDeviceProperties* pProperties), (physicalDevice, pProperties))
HV_LAZY_FUNCTION(libVulkan, , void, vkGetPhysicalDeviceProperties2,
    (VkPhysicalDevice physicalDevice, VkPhysicalDeviceProperties2* pProperties), (physicalDevice, pProperties))
HV_LAZY_FUNCTION(libVulkan, , void, vkGetPhysicalDeviceQueueFamilyProperties,
    (VkPhysicalDevice physicalDevice, uint32_t* pQueueFamilyPropertyCount, VkQueueFamilyProperties* pQueueFamilyProperties),
    (physicalDevice, pQueueFamilyPropertyCount, pQueueFamilyProperties))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkMapMemory,
    (VkDevice device, VkDeviceMemory memory, VkDeviceSize offset, VkDeviceSize size, VkMemoryMapFlags flags, void** ppData),
    (device, memory, offset, size, flags, ppData))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkQueueSubmit,
    (VkQueue queue, uint32_t submitCount, const VkSubmitInfo* pSubmits, VkFence fence), (queue, submitCount, pSubmits, fence))
HV_LAZY_FUNCTION(libVulkan, , void, vkUnmapMemory, (VkDevice device, VkDeviceMemory memory), (device, memory))
HV_LAZY_FUNCTION(libVulkan, VK_ERROR_INITIALIZATION_FAILED, VkResult, vkWaitForFences,
    (VkDevice device, uint32_t fenceCount, const VkFence* pFences, VkBool32 waitAll, uint64_t timeout),
    (device, fenceCount, pFences, waitAll, timeout))
