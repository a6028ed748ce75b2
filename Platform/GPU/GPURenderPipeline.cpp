/*
 * Builds Vulkan graphics pipelines that draw triangle lists into one colour attachment, and the
 * colour render passes they are compatible with. make first turns away requests the device or
 * format cannot serve, then fills a GPURenderPipelineNative in dependency order: shader modules,
 * descriptor set layout, pipeline layout, render pass, pipeline. Handles are stored in that object
 * as they are made, so an early return releases the ones made so far through its destructor. The
 * finished GPURenderPipeline holds the native object together with the device its handles belong
 * to.
 */
#include "Platform/GPU/GPURenderPipeline.h"

#include "Platform/GPU/GPUDevice.h"
#include "Platform/GPU/GPUDriverExitGate.h"
#include "Platform/GPU/GPUFaultPlan.h"
#include "Platform/GPU/GPUShaderLibrary.h"
#include "Platform/GPU/VulkanRenderNative.h"

#include <array>
#include <vector>

namespace platform {

namespace {

constexpr std::uint32_t vertexBufferBindingCount = 8;

Error pipelineError(const std::string& why)
{
    return Error { gpuErrorDomain, 3, why };
}

VkBlendFactor vulkanFactor(GPUBlendFactor factor)
{
    switch (factor) {
    case GPUBlendFactor::zero: return VK_BLEND_FACTOR_ZERO;
    case GPUBlendFactor::one: return VK_BLEND_FACTOR_ONE;
    case GPUBlendFactor::sourceAlpha: return VK_BLEND_FACTOR_SRC_ALPHA;
    case GPUBlendFactor::oneMinusSourceAlpha: return VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    }
    return VK_BLEND_FACTOR_ONE;
}

// The parameter goes unread because add is the enumeration's sole value; a new operation needs a
// mapping here or it would blend as an addition.
VkBlendOp vulkanOperation(GPUBlendOperation)
{
    return VK_BLEND_OP_ADD;
}

// Guards vulkanSampleCount, which maps a count it does not list to one sample: without this test a
// request for 3 would be checked as 1 and pass.
bool validSampleCount(int count)
{
    return count == 1 || count == 2 || count == 4 || count == 8;
}

bool queueCanDraw(const GPUDeviceNative& d)
{
    std::uint32_t count = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(d.physicalDevice, &count, nullptr);
    std::vector<VkQueueFamilyProperties> families(count);
    vkGetPhysicalDeviceQueueFamilyProperties(d.physicalDevice, &count, families.data());
    // The bound is tested first, so an index outside the list answers false and does not read past
    // the vector.
    return d.queueFamily < count && (families[d.queueFamily].queueFlags & VK_QUEUE_GRAPHICS_BIT);
}

VkShaderModule makeModule(VkDevice device, const GPUFunction& function)
{
    VkShaderModuleCreateInfo info {};
    info.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
    // codeSize is in bytes while code() holds 32-bit words: 300 words give 1200.
    info.codeSize = function.code().size() * 4;
    info.pCode = function.code().data();
    VkShaderModule module = VK_NULL_HANDLE;
    if (vkCreateShaderModule(device, &info, nullptr, &module) != VK_SUCCESS)
        return VK_NULL_HANDLE;
    return module;
}

} // namespace

// Counts other than 2, 4 and 8 become one sample, so unsupported counts must be refused
// beforehand, as make does through deviceSupportsSampleCount.
VkSampleCountFlagBits vulkanSampleCount(int count)
{
    switch (count) {
    case 2: return VK_SAMPLE_COUNT_2_BIT;
    case 4: return VK_SAMPLE_COUNT_4_BIT;
    case 8: return VK_SAMPLE_COUNT_8_BIT;
    default: return VK_SAMPLE_COUNT_1_BIT;
    }
}

// Makes a pass with one subpass: attachment 0 is drawn into and, with resolve, attachment 1
// receives its single-sample result. The caller owns the returned handle, which is null when the
// device refuses.
VkRenderPass makeColorRenderPass(VkDevice device, VkFormat format, int sampleCount, bool resolve, VkAttachmentLoadOp load,
    VkAttachmentStoreOp store)
{
    std::array<VkAttachmentDescription, 2> attachments {};
    attachments[0].format = format;
    attachments[0].samples = vulkanSampleCount(sampleCount);
    attachments[0].loadOp = load;
    attachments[0].storeOp = store;
    attachments[0].stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    attachments[0].stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    // Both layouts are GENERAL, so the pass changes no layout; the image must already be in
    // GENERAL when the pass begins and is still so for the copies and shaders that follow.
    attachments[0].initialLayout = VK_IMAGE_LAYOUT_GENERAL;
    attachments[0].finalLayout = VK_IMAGE_LAYOUT_GENERAL;
    attachments[1] = attachments[0];
    attachments[1].samples = VK_SAMPLE_COUNT_1_BIT;
    // The old contents of the resolve target are not needed because the resolve writes over them,
    // but the result has to be stored or the resolved pixels would be lost.
    attachments[1].loadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    attachments[1].storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    const VkAttachmentReference colour { 0, VK_IMAGE_LAYOUT_GENERAL };
    const VkAttachmentReference resolved { 1, VK_IMAGE_LAYOUT_GENERAL };
    VkSubpassDescription subpass {};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = 1;
    subpass.pColorAttachments = &colour;
    subpass.pResolveAttachments = resolve ? &resolved : nullptr;
    // Earlier copies and shader work on the textures finish before the pass
    // writes them; the pass's writes (resolve included) are visible to later
    // copies and shaders.
    std::array<VkSubpassDependency, 2> dependencies {};
    dependencies[0].srcSubpass = VK_SUBPASS_EXTERNAL;
    dependencies[0].dstSubpass = 0;
    dependencies[0].srcStageMask = VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT | VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    dependencies[0].srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT | VK_ACCESS_SHADER_WRITE_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    dependencies[0].dstStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    // Read access is included because loading the old contents and blending both read the
    // attachment.
    dependencies[0].dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    dependencies[1].srcSubpass = 0;
    dependencies[1].dstSubpass = VK_SUBPASS_EXTERNAL;
    dependencies[1].srcStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    // Vulkan performs the resolve in the same stage and with the same access as colour writes, so
    // this one source covers both attachments.
    dependencies[1].srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    dependencies[1].dstStageMask = VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT;
    dependencies[1].dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT | VK_ACCESS_SHADER_READ_BIT;
    VkRenderPassCreateInfo info {};
    info.sType = VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO;
    info.attachmentCount = resolve ? 2 : 1;
    info.pAttachments = attachments.data();
    info.subpassCount = 1;
    info.pSubpasses = &subpass;
    info.dependencyCount = std::uint32_t(dependencies.size());
    info.pDependencies = dependencies.data();
    VkRenderPass pass = VK_NULL_HANDLE;
    if (vkCreateRenderPass(device, &info, nullptr, &pass) != VK_SUCCESS)
        return VK_NULL_HANDLE;
    return pass;
}

// Also runs on a half-filled object when make returns early, hence the test of each handle. The
// device handle is used here, so the GPUDevice has to outlive this object.
GPURenderPipelineNative::~GPURenderPipelineNative()
{
    if (!GPUDriverExitGate::isOpen())
        return; // the process is exiting: the system takes it back
    if (pipeline)
        vkDestroyPipeline(device, pipeline, nullptr);
    if (compatiblePass)
        vkDestroyRenderPass(device, compatiblePass, nullptr);
    if (layout)
        vkDestroyPipelineLayout(device, layout, nullptr);
    if (setLayout)
        vkDestroyDescriptorSetLayout(device, setLayout, nullptr);
    if (fragmentModule)
        vkDestroyShaderModule(device, fragmentModule, nullptr);
    if (vertexModule)
        vkDestroyShaderModule(device, vertexModule, nullptr);
}

// Answers in stages: one sample passes at once, before the fault plan can refuse it; other counts
// must be 2, 4 or 8, lie within the device's framebuffer limits and be supported for the format
// itself.
bool GPURenderPipeline::deviceSupportsSampleCount(const GPUDevice& device, int count, GPUPixelFormat format)
{
    if (count == 1)
        return true;
    if (!validSampleCount(count) || GPUFaultPlan::shouldFail(GPUFaultKind::multisample))
        return false;
    const auto& d = device.native();
    // The limits are a bit mask in which a count's bit equals the count: a mask of 5 (1 and 4)
    // accepts 4, since 5 & 4 is 4, and refuses 2, since 5 & 2 is 0.
    if (!(d.limits.framebufferColorSampleCounts & vulkanSampleCount(count)))
        return false;
    VkImageFormatProperties properties {};
    // The general limit does not speak for a single format, so this asks about the format with the
    // usages of drawing and copying both ways; a failed query counts as unsupported.
    if (vkGetPhysicalDeviceImageFormatProperties(d.physicalDevice, vulkanFormat(format), VK_IMAGE_TYPE_2D, VK_IMAGE_TILING_OPTIMAL,
            VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT, 0, &properties)
        != VK_SUCCESS)
        return false;
    return properties.sampleCounts & vulkanSampleCount(count);
}

ErrorOr<std::shared_ptr<GPURenderPipeline>> GPURenderPipeline::make(std::shared_ptr<GPUDevice> device, const GPURenderPipelineDescriptor& descriptor)
{
    if (!device)
        return pipelineError("There is no device.");
    if (GPUFaultPlan::shouldFail(GPUFaultKind::pipeline))
        return pipelineError("The device refused to make the pipeline.");
    if (!descriptor.vertexFunction || descriptor.vertexFunction->stage() != GPUShaderStage::vertex)
        return pipelineError("The pipeline has no vertex function.");
    if (!descriptor.fragmentFunction || descriptor.fragmentFunction->stage() != GPUShaderStage::fragment)
        return pipelineError("The pipeline has no fragment function.");
    // Refused even when blending is switched off, so the answer depends on the format alone.
    if (descriptor.colorAttachment.pixelFormat == GPUPixelFormat::r32Float)
        return pipelineError("The pipeline's colour format cannot blend.");
    // Also stops counts such as 0 or 3, so the later uses of vulkanSampleCount get a count it maps
    // exactly.
    if (!deviceSupportsSampleCount(*device, descriptor.rasterSampleCount, descriptor.colorAttachment.pixelFormat))
        return pipelineError("The device cannot draw with " + std::to_string(descriptor.rasterSampleCount) + " samples.");
    auto& d = device->native();
    if (!queueCanDraw(d))
        return pipelineError("The device's queue cannot draw.");

    auto native = std::make_unique<GPURenderPipelineNative>();
    native->device = d.device;
    native->vertexModule = makeModule(d.device, *descriptor.vertexFunction);
    native->fragmentModule = makeModule(d.device, *descriptor.fragmentFunction);
    if (!native->vertexModule || !native->fragmentModule)
        return pipelineError("The device refused the code of the pipeline's functions.");

    // Vertex buffers at 8 + i; fragment textures with their samplers at i.
    std::array<VkDescriptorSetLayoutBinding, vertexBufferBindingCount + fragmentTextureBindingCount> bindings {};
    for (std::uint32_t i = 0; i < vertexBufferBindingCount; ++i) {
        bindings[i].binding = firstBufferBinding + i;
        bindings[i].descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
        bindings[i].descriptorCount = 1;
        bindings[i].stageFlags = VK_SHADER_STAGE_VERTEX_BIT;
    }
    for (std::uint32_t i = 0; i < fragmentTextureBindingCount; ++i) {
        // The position in the array and the binding number differ: texture 1 sits in entry 9 but
        // has binding 1, below the vertex buffers' 8 to 15.
        auto& binding = bindings[vertexBufferBindingCount + i];
        binding.binding = i;
        binding.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
        binding.descriptorCount = 1;
        binding.stageFlags = VK_SHADER_STAGE_FRAGMENT_BIT;
    }
    VkDescriptorSetLayoutCreateInfo setInfo {};
    setInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    // Descriptors are pushed straight into the command buffer, so this layout needs no descriptor
    // pool or allocated sets; the device must have the push descriptor extension enabled.
    setInfo.flags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_PUSH_DESCRIPTOR_BIT_KHR;
    setInfo.bindingCount = std::uint32_t(bindings.size());
    setInfo.pBindings = bindings.data();
    if (vkCreateDescriptorSetLayout(d.device, &setInfo, nullptr, &native->setLayout) != VK_SUCCESS)
        return pipelineError("The device cannot lay out the pipeline's buffers.");
    const VkPushConstantRange constants { VK_SHADER_STAGE_FRAGMENT_BIT, 0, pushConstantBytes };
    VkPipelineLayoutCreateInfo layoutInfo {};
    layoutInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
    layoutInfo.setLayoutCount = 1;
    layoutInfo.pSetLayouts = &native->setLayout;
    layoutInfo.pushConstantRangeCount = 1;
    layoutInfo.pPushConstantRanges = &constants;
    if (vkCreatePipelineLayout(d.device, &layoutInfo, nullptr, &native->layout) != VK_SUCCESS)
        return pipelineError("The device cannot lay out the pipeline.");

    const VkFormat format = vulkanFormat(descriptor.colorAttachment.pixelFormat);
    const bool multisample = descriptor.rasterSampleCount > 1;
    // This pass serves to create the pipeline. Vulkan lets the pipeline draw in another pass that
    // differs in load and store actions but agrees in format, sample count and dependencies, so a
    // pass from the same helper fits.
    native->compatiblePass = makeColorRenderPass(d.device, format, descriptor.rasterSampleCount, multisample, VK_ATTACHMENT_LOAD_OP_CLEAR,
        multisample ? VK_ATTACHMENT_STORE_OP_DONT_CARE : VK_ATTACHMENT_STORE_OP_STORE);
    if (!native->compatiblePass)
        return pipelineError("The device cannot make the pipeline's render pass.");

    std::array<VkPipelineShaderStageCreateInfo, 2> stages {};
    stages[0].sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
    stages[0].module = native->vertexModule;
    stages[0].pName = "main";
    stages[1] = stages[0];
    stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
    stages[1].module = native->fragmentModule;

    VkPipelineVertexInputStateCreateInfo vertexInput {};
    vertexInput.sType = VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO;
    VkPipelineInputAssemblyStateCreateInfo assembly {};
    assembly.sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO;
    assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    VkPipelineViewportStateCreateInfo viewport {};
    viewport.sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO;
    // The counts must be given although the rectangles are not: both are dynamic state and have to
    // be set while recording.
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;
    VkPipelineRasterizationStateCreateInfo raster {};
    raster.sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO;
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    raster.cullMode = VK_CULL_MODE_NONE;
    raster.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    // Vulkan requires 1 here unless wide lines are enabled; the zero from the initialiser would
    // not be valid.
    raster.lineWidth = 1;
    VkPipelineMultisampleStateCreateInfo multisampleState {};
    multisampleState.sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO;
    multisampleState.rasterizationSamples = vulkanSampleCount(descriptor.rasterSampleCount);
    const auto& attachment = descriptor.colorAttachment;
    VkPipelineColorBlendAttachmentState blend {};
    // With blending on, the result is source times its factor plus destination times its factor.
    // For one and oneMinusSourceAlpha, a premultiplied 0.5 at alpha 0.5 over 1.0 gives 0.5 + 1.0 *
    // 0.5 = 1.0.
    blend.blendEnable = attachment.blendingEnabled ? VK_TRUE : VK_FALSE;
    blend.srcColorBlendFactor = vulkanFactor(attachment.sourceRGBBlendFactor);
    blend.dstColorBlendFactor = vulkanFactor(attachment.destinationRGBBlendFactor);
    blend.colorBlendOp = vulkanOperation(attachment.rgbBlendOperation);
    blend.srcAlphaBlendFactor = vulkanFactor(attachment.sourceAlphaBlendFactor);
    blend.dstAlphaBlendFactor = vulkanFactor(attachment.destinationAlphaBlendFactor);
    blend.alphaBlendOp = vulkanOperation(attachment.alphaBlendOperation);
    // The zeroed mask would write no channel at all, even with blending off.
    blend.colorWriteMask = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
    VkPipelineColorBlendStateCreateInfo blending {};
    blending.sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO;
    blending.attachmentCount = 1;
    blending.pAttachments = &blend;
    // Keeping the size out of the pipeline lets one pipeline draw into attachments of differing
    // sizes.
    const std::array<VkDynamicState, 2> dynamicStates { VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR };
    VkPipelineDynamicStateCreateInfo dynamic {};
    dynamic.sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO;
    dynamic.dynamicStateCount = std::uint32_t(dynamicStates.size());
    dynamic.pDynamicStates = dynamicStates.data();

    VkGraphicsPipelineCreateInfo info {};
    info.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO;
    info.stageCount = std::uint32_t(stages.size());
    info.pStages = stages.data();
    info.pVertexInputState = &vertexInput;
    info.pInputAssemblyState = &assembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &raster;
    info.pMultisampleState = &multisampleState;
    info.pColorBlendState = &blending;
    info.pDynamicState = &dynamic;
    info.layout = native->layout;
    info.renderPass = native->compatiblePass;
    info.subpass = 0;
    if (vkCreateGraphicsPipelines(d.device, VK_NULL_HANDLE, 1, &info, nullptr, &native->pipeline) != VK_SUCCESS)
        return pipelineError("The device cannot compile the pipeline of " + descriptor.vertexFunction->name() + " and "
            + descriptor.fragmentFunction->name() + ".");
    // The constructor is private, so std::make_shared cannot be used. device is moved here and not
    // earlier because d refers to its native part until this point.
    return std::shared_ptr<GPURenderPipeline>(new GPURenderPipeline(std::move(device), std::move(native), descriptor));
}

GPURenderPipeline::GPURenderPipeline(std::shared_ptr<GPUDevice> device, std::unique_ptr<GPURenderPipelineNative> native,
    GPURenderPipelineDescriptor descriptor)
    : m_device(std::move(device))
    , m_native(std::move(native))
    , m_descriptor(std::move(descriptor))
{
}

// Members go in reverse order of declaration, so m_native destroys its handles before m_device
// gives up its share of the device.
GPURenderPipeline::~GPURenderPipeline() = default;

} // namespace platform
