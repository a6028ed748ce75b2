/*
 * Collects the draws of one render pass and writes them into a command buffer in a single go.
 * make() checks the targets and builds the Vulkan pass and framebuffer; the setters only change
 * the current bindings, and drawPrimitives() stores a copy of them. Nothing reaches the Vulkan
 * command buffer until endEncoding(), called directly or by the destructor, runs record(). That
 * must happen while the command buffer is still recording, or the draws are lost.
 */
#include "Platform/GPU/GPURenderEncoder.h"

#include "Platform/GPU/GPUBuffer.h"
#include "Platform/GPU/GPUCommandBuffer.h"
#include "Platform/GPU/GPUDevice.h"
#include "Platform/GPU/GPUDriverExitGate.h"
#include "Platform/GPU/GPUFaultPlan.h"
#include "Platform/GPU/GPURenderPipeline.h"
#include "Platform/GPU/GPUSamplerState.h"
#include "Platform/GPU/GPUTexture.h"
#include "Platform/GPU/VulkanRenderNative.h"

#include <array>
#include <cstring>

namespace platform {

namespace {

// Slots for vertex buffers, 0 to 7. It also sizes the descriptor arrays in record(), which rely on
// no draw holding more.
constexpr std::uint32_t vertexBufferCount = 8;

// Whether the descriptor's textures can form a pass. A multisampled target must be resolved and a
// single-sampled one must not, so 4 samples with a plain store is refused. The resolve target must
// be a single-sampled render target of the same format, size and device.
bool drawable(const GPURenderPassDescriptor& descriptor)
{
    const auto& texture = descriptor.texture;
    if (!texture || !(texture->descriptor().usage & GPUTextureUsage::renderTarget) || texture->pixelFormat() == GPUPixelFormat::r32Float)
        return false;
    const bool multisample = texture->descriptor().sampleCount > 1;
    const bool resolves = descriptor.storeAction == GPUStoreAction::multisampleResolve;
    if (multisample != resolves)
        return false;
    if (!resolves)
        return true;
    const auto& resolve = descriptor.resolveTexture;
    return resolve && resolve->descriptor().sampleCount == 1 && (resolve->descriptor().usage & GPUTextureUsage::renderTarget)
        && resolve->pixelFormat() == texture->pixelFormat() && resolve->width() == texture->width() && resolve->height() == texture->height()
        && resolve->device() == texture->device();
}

VkAttachmentLoadOp vulkanLoad(GPULoadAction action)
{
    switch (action) {
    case GPULoadAction::load: return VK_ATTACHMENT_LOAD_OP_LOAD;
    case GPULoadAction::clear: return VK_ATTACHMENT_LOAD_OP_CLEAR;
    case GPULoadAction::dontCare: break;
    }
    return VK_ATTACHMENT_LOAD_OP_DONT_CARE;
}

} // namespace

// Runs once the last holder lets go; a command buffer that recorded the pass is one of them,
// through retain(). Either handle may be null when make() stopped halfway.
GPURenderPassNative::~GPURenderPassNative()
{
    if (!GPUDriverExitGate::isOpen())
        return; // the process is exiting: the system takes it back
    if (framebuffer)
        vkDestroyFramebuffer(device, framebuffer, nullptr);
    if (pass)
        vkDestroyRenderPass(device, pass, nullptr);
}

std::shared_ptr<GPURenderEncoder> GPURenderEncoder::make(std::shared_ptr<GPUCommandBuffer> commandBuffer, const GPURenderPassDescriptor& descriptor)
{
    // The order matters: drawable() proves the texture is not null before its device is read, and
    // the fault plan counts only requests that are otherwise valid.
    if (!commandBuffer || commandBuffer->status() != GPUCommandBuffer::Status::recording || !drawable(descriptor)
        || descriptor.texture->device().get() != &commandBuffer->device() || GPUFaultPlan::shouldFail(GPUFaultKind::encoder))
        return nullptr;
    const auto& texture = *descriptor.texture;
    const bool resolves = descriptor.storeAction == GPUStoreAction::multisampleResolve;
    const VkDevice device = texture.native().device;
    auto pass = std::make_shared<GPURenderPassNative>();
    pass->device = device;
    // Only a plain store keeps the target's own contents. When resolving, the multisampled pixels
    // may be discarded, since the result lives in the resolve texture.
    pass->pass = makeColorRenderPass(device, vulkanFormat(texture.pixelFormat()), texture.descriptor().sampleCount, resolves,
        vulkanLoad(descriptor.loadAction), descriptor.storeAction == GPUStoreAction::store ? VK_ATTACHMENT_STORE_OP_STORE : VK_ATTACHMENT_STORE_OP_DONT_CARE);
    if (!pass->pass)
        return nullptr;
    // The target is attachment 0 and the resolve texture attachment 1; without a resolve the count
    // below is 1 and the null second view is not read.
    std::array<VkImageView, 2> views { texture.native().view, resolves ? descriptor.resolveTexture->native().view : VK_NULL_HANDLE };
    VkFramebufferCreateInfo info {};
    info.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO;
    info.renderPass = pass->pass;
    info.attachmentCount = resolves ? 2 : 1;
    info.pAttachments = views.data();
    info.width = std::uint32_t(texture.width());
    info.height = std::uint32_t(texture.height());
    info.layers = 1;
    // On failure the shared holder goes out of scope and destroys the render pass made above.
    if (vkCreateFramebuffer(device, &info, nullptr, &pass->framebuffer) != VK_SUCCESS)
        return nullptr;
    return std::shared_ptr<GPURenderEncoder>(new GPURenderEncoder(std::move(commandBuffer), descriptor, std::move(pass)));
}

GPURenderEncoder::GPURenderEncoder(std::shared_ptr<GPUCommandBuffer> commandBuffer, GPURenderPassDescriptor descriptor,
    std::shared_ptr<GPURenderPassNative> pass)
    : m_commandBuffer(std::move(commandBuffer))
    , m_descriptor(std::move(descriptor))
    , m_pass(std::move(pass))
    , m_buffers(vertexBufferCount)
    , m_textures(fragmentTextureBindingCount)
{
}

// An encoder dropped without endEncoding() still records its draws.
GPURenderEncoder::~GPURenderEncoder()
{
    endEncoding();
}

void GPURenderEncoder::setRenderPipeline(std::shared_ptr<GPURenderPipeline> pipeline)
{
    m_pipeline = std::move(pipeline);
}

// A null buffer empties the slot, and an index past the last slot is ignored.
void GPURenderEncoder::setVertexBuffer(std::shared_ptr<GPUBuffer> buffer, std::size_t offset, std::uint32_t index)
{
    if (index < m_buffers.size())
        m_buffers[index] = { std::move(buffer), offset };
}

// Copies the bytes, so the caller may reuse its memory at once. Refused input leaves the earlier
// constants in place, while a length of 0 clears them.
bool GPURenderEncoder::setFragmentBytes(const void* bytes, std::size_t length)
{
    if (length > pushConstantBytes || (length > 0 && !bytes))
        return false;
    if (length == 0) {
        m_constants.clear();
        return true;
    }
    m_constants.assign(static_cast<const std::uint8_t*>(bytes), static_cast<const std::uint8_t*>(bytes) + length);
    return true;
}

// Null empties the slot and counts as success. An unusable texture also empties it but returns
// false, so a later draw can't pick up the texture bound before. Only an index out of range leaves
// the slots untouched.
bool GPURenderEncoder::setFragmentTexture(std::shared_ptr<GPUTexture> texture, std::uint32_t index)
{
    if (index >= m_textures.size())
        return false;
    const bool usable = !texture
        || (texture->device() == m_descriptor.texture->device() && texture->descriptor().sampleCount == 1
            && (texture->descriptor().usage & GPUTextureUsage::sampled));
    m_textures[index].texture = usable ? std::move(texture) : nullptr;
    return usable;
}

bool GPURenderEncoder::setFragmentSamplerState(std::shared_ptr<GPUSamplerState> sampler, std::uint32_t index)
{
    if (index >= m_textures.size())
        return false;
    const bool usable = !sampler || sampler->device() == m_descriptor.texture->device();
    m_textures[index].sampler = usable ? std::move(sampler) : nullptr;
    return usable;
}

// Stores the bindings by value, so changing them afterwards affects later draws only, and they
// carry over until changed. A draw is silently dropped after the end, without a pipeline or
// vertices, or when the pipeline's sample count, format or device differs from the target's, as
// Vulkan needs a pipeline compatible with the render pass.
void GPURenderEncoder::drawPrimitives(GPUPrimitiveType, std::uint32_t vertexStart, std::uint32_t vertexCount)
{
    if (m_ended || !m_pipeline || vertexCount == 0 || m_pipeline->rasterSampleCount() != m_descriptor.texture->descriptor().sampleCount
        || m_pipeline->colorPixelFormat() != m_descriptor.texture->pixelFormat() || m_pipeline->device() != m_descriptor.texture->device())
        return;
    m_draws.push_back({ m_pipeline, m_buffers, m_textures, m_constants, vertexStart, vertexCount });
}

void GPURenderEncoder::endEncoding()
{
    if (m_ended)
        return;
    // Set before recording, so a second call, such as the destructor's, does nothing.
    m_ended = true;
    if (m_commandBuffer->status() == GPUCommandBuffer::Status::recording)
        record();
}

void GPURenderEncoder::record()
{
    const VkCommandBuffer commands = m_commandBuffer->native().commands;
    const auto& texture = m_descriptor.texture;
    // The GPU uses these after the encoder may be gone, so the command buffer takes shared
    // ownership of whatever the commands name.
    m_commandBuffer->retain(m_pass);
    m_commandBuffer->retain(texture);
    m_commandBuffer->retain(m_descriptor.resolveTexture);

    const auto& c = m_descriptor.clearColor;
    VkClearValue clear {};
    clear.color.float32[0] = float(c.red);
    clear.color.float32[1] = float(c.green);
    clear.color.float32[2] = float(c.blue);
    clear.color.float32[3] = float(c.alpha);
    const VkExtent2D extent { std::uint32_t(texture->width()), std::uint32_t(texture->height()) };
    VkRenderPassBeginInfo begin {};
    begin.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    begin.renderPass = m_pass->pass;
    begin.framebuffer = m_pass->framebuffer;
    begin.renderArea = { { 0, 0 }, extent };
    // One value is enough: it belongs to attachment 0, the drawn target. The pass begins even with
    // no draws, so a clear still takes effect.
    begin.clearValueCount = 1;
    begin.pClearValues = &clear;
    vkCmdBeginRenderPass(commands, &begin, VK_SUBPASS_CONTENTS_INLINE);
    const VkViewport viewport { 0, 0, float(extent.width), float(extent.height), 0, 1 };
    const VkRect2D scissor { { 0, 0 }, extent };
    for (const Draw& draw : m_draws) {
        m_commandBuffer->retain(draw.pipeline);
        const auto& pipeline = draw.pipeline->native();
        std::array<VkDescriptorBufferInfo, vertexBufferCount> infos {};
        std::array<VkDescriptorImageInfo, fragmentTextureBindingCount> images {};
        std::array<VkWriteDescriptorSet, vertexBufferCount + fragmentTextureBindingCount> writes {};
        std::uint32_t writeCount = 0;
        std::uint32_t bufferCount = 0;
        // Empty slots are skipped and the rest packed, while bindings keep their slot number. With
        // slots 0 and 3 set, infos[0] and infos[1] are filled for bindings firstBufferBinding + 0
        // and + 3. An offset at or past the buffer's end is skipped because Vulkan requires it to
        // lie inside.
        for (std::uint32_t i = 0; i < draw.buffers.size(); ++i) {
            const auto& [buffer, offset] = draw.buffers[i];
            if (!buffer || offset >= buffer->length())
                continue;
            m_commandBuffer->retain(buffer);
            infos[bufferCount] = { buffer->native().buffer, offset, VK_WHOLE_SIZE };
            VkWriteDescriptorSet& write = writes[writeCount++];
            write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
            write.dstBinding = firstBufferBinding + i;
            write.descriptorCount = 1;
            write.descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
            // The writes point into these arrays, which must stay in place until the descriptors
            // are pushed below.
            write.pBufferInfo = &infos[bufferCount++];
        }
        std::uint32_t imageCount = 0;
        // Writes continue after the buffers': two buffers and one texture give a writeCount of 3.
        // Texture slot i is binding i.
        for (std::uint32_t i = 0; i < draw.textures.size(); ++i) {
            const auto& [texture, sampler] = draw.textures[i];
            if (!texture || !sampler) // a texture is read only through its sampler
                continue;
            m_commandBuffer->retain(texture);
            m_commandBuffer->retain(sampler);
            images[imageCount] = { sampler->native().sampler, texture->native().view, VK_IMAGE_LAYOUT_GENERAL };
            VkWriteDescriptorSet& write = writes[writeCount++];
            write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
            write.dstBinding = i;
            write.descriptorCount = 1;
            write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
            write.pImageInfo = &images[imageCount++];
        }
        vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline.pipeline);
        vkCmdSetViewport(commands, 0, 1, &viewport);
        vkCmdSetScissor(commands, 0, 1, &scissor);
        if (writeCount > 0)
            m_commandBuffer->device().native().pushDescriptorSet(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline.layout, 0, writeCount,
                writes.data());
        // Zero-filled and pushed at full size, so a draw with fewer bytes reads zeros in the rest,
        // not what an earlier draw pushed. The copy fits because setFragmentBytes() caps the
        // length.
        std::uint8_t constants[pushConstantBytes] {};
        if (!draw.constants.empty()) // an empty vector's data() may be null, which memcpy must not get
            std::memcpy(constants, draw.constants.data(), draw.constants.size());
        vkCmdPushConstants(commands, pipeline.layout, VK_SHADER_STAGE_FRAGMENT_BIT, 0, pushConstantBytes, constants);
        vkCmdDraw(commands, draw.vertexCount, 1, draw.vertexStart, 0);
    }
    vkCmdEndRenderPass(commands);
    // Drops the draws' own references; the command buffer holds those the commands need.
    m_draws.clear();
}

} // namespace platform
