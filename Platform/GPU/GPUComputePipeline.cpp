/*
 * Builds compute pipelines from shader code and compiles further versions of them for other thread
 * group sizes. make() creates the shader module, the descriptor set layout and the pipeline
 * layout, chooses a default group size from the device's limits and compiles for it. The module
 * and layouts are kept afterwards, because variant() compiles from them again when a dispatch asks
 * for a size not seen before. The native object owns all these handles and destroys them together.
 */
#include "Platform/GPU/GPUComputePipeline.h"

#include "Platform/GPU/GPUDevice.h"
#include "Platform/GPU/GPUDriverExitGate.h"
#include "Platform/GPU/GPUFaultPlan.h"
#include "Platform/GPU/GPUFunction.h"
#include "Platform/GPU/GPUShaderLibrary.h"
#include "Platform/GPU/VulkanNative.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

constexpr std::uint32_t preferredThreadsPerGroup = 256;

Error pipelineError(const std::string& why)
{
    return Error { gpuErrorDomain, 3, why };
}

} // namespace

// Copes with a half-built object, since make() drops one whenever a step fails: handles not yet
// made are still null and are passed over.
GPUComputePipelineNative::~GPUComputePipelineNative()
{
    if (!GPUDriverExitGate::isOpen())
        return; // the process is exiting: the system takes it back
    for (const auto& [size, variant] : variants)
        vkDestroyPipeline(device, variant, nullptr);
    if (pipeline)
        vkDestroyPipeline(device, pipeline, nullptr);
    if (layout)
        vkDestroyPipelineLayout(device, layout, nullptr);
    if (setLayout)
        vkDestroyDescriptorSetLayout(device, setLayout, nullptr);
    if (module)
        vkDestroyShaderModule(device, module, nullptr);
}

// The encoder's bindings must match the layout made here, so both use the same binding constants.
// Any failure comes back as an error that names the function.
ErrorOr<std::shared_ptr<GPUComputePipeline>> GPUComputePipeline::make(std::shared_ptr<GPUDevice> device, const GPUFunction& function)
{
    if (!device)
        return pipelineError("There is no device.");
    if (function.stage() != GPUShaderStage::compute)
        return pipelineError("The function " + function.name() + " is not a compute kernel.");
    auto& d = device->native();
    auto native = std::make_unique<GPUComputePipelineNative>();
    native->device = d.device;

    VkShaderModuleCreateInfo moduleInfo {};

    moduleInfo.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
    // The code is counted in 32-bit words but Vulkan wants bytes: 300 words make a codeSize of
    // 1200.
    moduleInfo.codeSize = function.code().size() * 4;
    moduleInfo.pCode = function.code().data();
    if (vkCreateShaderModule(d.device, &moduleInfo, nullptr, &native->module) != VK_SUCCESS)
        return pipelineError("The device refused the code of " + function.name() + ".");

    // Every kernel gets the same full layout, whatever it uses: storage images at bindings 0 to 7,
    // storage buffers from 8 and the texel views of those buffers from 16.
    std::array<VkDescriptorSetLayoutBinding, bindingCount> bindings {};
    for (std::uint32_t i = 0; i < bindings.size(); ++i) {
        bindings[i].binding = i;
        bindings[i].descriptorType = i < firstBufferBinding ? VK_DESCRIPTOR_TYPE_STORAGE_IMAGE
            : i < firstWordTexelBinding                     ? VK_DESCRIPTOR_TYPE_STORAGE_BUFFER
                                                            : VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER;
        bindings[i].descriptorCount = 1;
        bindings[i].stageFlags = VK_SHADER_STAGE_COMPUTE_BIT;
    }
    VkDescriptorSetLayoutCreateInfo setInfo {};
    setInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    // Push descriptors are recorded straight into the command buffer, so no descriptor pool or set
    // has to be allocated and kept alive for a dispatch.
    setInfo.flags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_PUSH_DESCRIPTOR_BIT_KHR;
    setInfo.bindingCount = std::uint32_t(bindings.size());
    setInfo.pBindings = bindings.data();
    if (vkCreateDescriptorSetLayout(d.device, &setInfo, nullptr, &native->setLayout) != VK_SUCCESS)
        return pipelineError("The device cannot lay out the bindings of " + function.name() + ".");

    const VkPushConstantRange constants { VK_SHADER_STAGE_COMPUTE_BIT, 0, pushConstantBytes };
    VkPipelineLayoutCreateInfo layoutInfo {};
    layoutInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
    layoutInfo.setLayoutCount = 1;
    layoutInfo.pSetLayouts = &native->setLayout;
    layoutInfo.pushConstantRangeCount = 1;
    layoutInfo.pPushConstantRanges = &constants;
    if (vkCreatePipelineLayout(d.device, &layoutInfo, nullptr, &native->layout) != VK_SUCCESS)
        return pipelineError("The device cannot lay out " + function.name() + ".");

    // Makes a group one subgroup wide and as high as the thread total allows. With a limit of 1024
    // invocations and subgroups of 8, the total is 256, the width 8 and the height 256 / 8 = 32.
    // The division rounds down, so the group never exceeds the total.
    const std::uint32_t total = std::clamp<std::uint32_t>(d.limits.maxComputeWorkGroupInvocations, 1, preferredThreadsPerGroup);
    const std::uint32_t width = std::clamp<std::uint32_t>(d.subgroupSize, 1, std::min(total, d.limits.maxComputeWorkGroupSize[0]));
    const std::uint32_t height = std::clamp<std::uint32_t>(total / width, 1, d.limits.maxComputeWorkGroupSize[1]);
    native->pipeline = native->compile(width, height);
    if (!native->pipeline)
        return pipelineError("The device cannot compile " + function.name() + ".");
    return std::shared_ptr<GPUComputePipeline>(new GPUComputePipeline(std::move(device), std::move(native), function.name(), GPUSize { width, height, 1 }));
}

VkPipeline GPUComputePipelineNative::compile(std::uint32_t width, std::uint32_t height)
{
    const std::array<std::uint32_t, 2> groupSize { width, height };
    // Each entry is constant id, byte offset, byte size: constant 0 reads the width at byte 0,
    // constant 1 the height at byte 4.
    const std::array<VkSpecializationMapEntry, 2> entries { { { 0, 0, 4 }, { 1, 4, 4 } } };
    VkSpecializationInfo specialization {};
    specialization.mapEntryCount = 2;
    specialization.pMapEntries = entries.data();
    specialization.dataSize = sizeof(groupSize);
    specialization.pData = groupSize.data();

    VkComputePipelineCreateInfo info {};
    info.sType = VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO;
    info.stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    info.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
    info.stage.module = module;
    info.stage.pName = "main";
    info.stage.pSpecializationInfo = &specialization;
    info.layout = layout;
    VkPipeline made = VK_NULL_HANDLE;
    if (vkCreateComputePipelines(device, VK_NULL_HANDLE, 1, &info, nullptr, &made) != VK_SUCCESS)
        return VK_NULL_HANDLE;
    return made;
}

// The lock is held through the compilation, so two threads asking for the same new size compile it
// once; the second finds it in the map.
VkPipeline GPUComputePipelineNative::variant(std::uint32_t width, std::uint32_t height)
{
    std::lock_guard guard(variantLock);
    const auto key = std::pair(width, height);
    if (auto found = variants.find(key); found != variants.end())
        return found->second;
    if (GPUFaultPlan::shouldFail(GPUFaultKind::pipeline))
        return VK_NULL_HANDLE;
    const VkPipeline made = compile(width, height);
    // A failure is not remembered, so the next dispatch with this size tries again.
    if (made)
        variants.emplace(key, made);
    return made;
}

bool GPUComputePipeline::supportsThreadGroup(GPUSize group) const
{
    const auto& limits = m_device->native().limits;
    // Depth is fixed at 1 because compile() specializes only width and height.
    if (group.width < 1 || group.height < 1 || group.depth != 1)
        return false;
    if (group.width > limits.maxComputeWorkGroupSize[0] || group.height > limits.maxComputeWorkGroupSize[1])
        return false;
    // Multiplied in 64 bits: 65536 × 65536 would wrap to 0 in 32 bits and pass as within the
    // limit.
    return std::uint64_t(group.width) * group.height <= limits.maxComputeWorkGroupInvocations;
}

GPUComputePipeline::GPUComputePipeline(std::shared_ptr<GPUDevice> device, std::unique_ptr<GPUComputePipelineNative> native, std::string name, GPUSize group)
    : m_device(std::move(device))
    , m_native(std::move(native))
    , m_functionName(std::move(name))
    , m_threadGroup(group)
{
}

GPUComputePipeline::~GPUComputePipeline() = default;

} // namespace platform
