#pragma once

// The Vulkan objects behind render pipelines and render passes. Only the
// layer's own sources include this header.

#include "Platform/GPU/VulkanNative.h"

namespace platform {

struct GPURenderPipelineNative {
    VkDevice device = VK_NULL_HANDLE;
    VkShaderModule vertexModule = VK_NULL_HANDLE;
    VkShaderModule fragmentModule = VK_NULL_HANDLE;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    VkRenderPass compatiblePass = VK_NULL_HANDLE;
    VkPipeline pipeline = VK_NULL_HANDLE;
    ~GPURenderPipelineNative();
};

// One recorded pass: its render pass and framebuffer, kept by the command
// buffer until its work has finished.
struct GPURenderPassNative {
    VkDevice device = VK_NULL_HANDLE;
    VkRenderPass pass = VK_NULL_HANDLE;
    VkFramebuffer framebuffer = VK_NULL_HANDLE;
    ~GPURenderPassNative();
};

// Fragment textures, each read with its sampler, at bindings 0 to 3 of set 0;
// fragment constants are push constants.
inline constexpr std::uint32_t fragmentTextureBindingCount = 4;

VkSampleCountFlagBits vulkanSampleCount(int count);

// A single-subpass render pass with one colour attachment (and its resolve
// attachment when `resolve`), every attachment in the general layout, as all
// textures of the layer are. Its writes are made visible to later transfers
// and shaders. VK_NULL_HANDLE when the device refuses it.
VkRenderPass makeColorRenderPass(VkDevice device, VkFormat format, int sampleCount, bool resolve, VkAttachmentLoadOp load,
    VkAttachmentStoreOp store);

} // namespace platform
