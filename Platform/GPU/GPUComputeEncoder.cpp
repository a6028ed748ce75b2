/*
 * Turns bindings kept on the CPU into Vulkan compute commands. The setters only store the
 * pipeline, textures, buffers and constants; dispatchThreads() then picks the pipeline for the
 * group size, pushes the bound resources as descriptors, pushes the constants and records the
 * dispatch. Because the stored state survives a dispatch, the next one needs to set only what
 * changes. endEncoding() reports to the command buffer once, and a dispatch after it does nothing.
 */
#include "Platform/GPU/GPUComputeEncoder.h"

#include "Platform/GPU/GPUBuffer.h"
#include "Platform/GPU/GPUCommandBuffer.h"
#include "Platform/GPU/GPUComputePipeline.h"
#include "Platform/GPU/GPUDevice.h"
#include "Platform/GPU/GPUShaderLibrary.h"
#include "Platform/GPU/GPUTexture.h"
#include "Platform/GPU/VulkanNative.h"

#include <algorithm>
#include <cstring>

namespace platform {

GPUComputeEncoder::GPUComputeEncoder(std::shared_ptr<GPUCommandBuffer> commandBuffer)
    : m_commandBuffer(std::move(commandBuffer))
    , m_textures(textureBindingCount)
    , m_buffers(bufferBindingCount)
{
}

GPUComputeEncoder::~GPUComputeEncoder()
{
    endEncoding();
}

void GPUComputeEncoder::setComputePipeline(std::shared_ptr<GPUComputePipeline> pipeline)
{
    m_pipeline = std::move(pipeline);
}

// A null texture empties the slot, as a dispatch skips empty ones. An index out of range is
// ignored.
void GPUComputeEncoder::setTexture(std::shared_ptr<GPUTexture> texture, std::uint32_t index)
{
    if (index < m_textures.size())
        m_textures[index] = std::move(texture);
}

// The offset is not checked here: a dispatch leaves out a buffer whose offset is at or past its
// end.
void GPUComputeEncoder::setBuffer(std::shared_ptr<GPUBuffer> buffer, std::size_t offset, std::uint32_t index)
{
    if (index < m_buffers.size())
        m_buffers[index] = { std::move(buffer), offset };
}

// Copies the bytes, so the caller's memory may go at once. Each call replaces the earlier
// constants whole, even when it brings fewer bytes.
void GPUComputeEncoder::setBytes(const void* bytes, std::size_t length)
{
    length = std::min<std::size_t>(length, pushConstantBytes);
    m_bytes.assign(static_cast<const std::uint8_t*>(bytes), static_cast<const std::uint8_t*>(bytes) + length);
}

void GPUComputeEncoder::dispatchThreads(GPUSize grid)
{
    if (m_pipeline)
        dispatchThreads(grid, m_pipeline->threadGroup());
}

void GPUComputeEncoder::dispatchThreads(GPUSize grid, GPUSize group)
{
    if (m_ended || !m_pipeline || grid.width == 0 || grid.height == 0 || grid.depth == 0)
        return;
    auto& pipelineNative = m_pipeline->native();
    VkPipeline pipeline = VK_NULL_HANDLE;
    // The default size uses the pipeline compiled up front; another size is compiled on first use.
    // variant() takes no depth because supportsThreadGroup() accepts only depth 1.
    if (group == m_pipeline->threadGroup())
        pipeline = pipelineNative.pipeline;
    else if (m_pipeline->supportsThreadGroup(group))
        pipeline = pipelineNative.variant(group.width, group.height);
    // A group with a zero width or height ends here too, unsupported, so the divisions at the end
    // never see it.
    if (!pipeline) {
        m_commandBuffer->recordingFailed(Error { gpuErrorDomain, 3,
            "The device cannot run " + m_pipeline->functionName() + " in groups of " + std::to_string(group.width) + " × "
                + std::to_string(group.height) + " × " + std::to_string(group.depth) + "." });
        return;
    }
    const VkCommandBuffer commands = m_commandBuffer->native().commands;
    // The commands hold raw Vulkan handles, which must outlive the GPU's work, so the command
    // buffer is given a share in the pipeline and in each bound resource.
    m_commandBuffer->retain(m_pipeline);

    std::vector<VkDescriptorImageInfo> images;
    std::vector<VkDescriptorBufferInfo> buffers;
    // The writes point into these vectors. Reserving a place for every binding keeps push_back
    // from moving the elements and leaving those pointers dangling.
    images.reserve(textureBindingCount);
    buffers.reserve(bufferBindingCount);
    std::vector<VkWriteDescriptorSet> writes;
    for (std::uint32_t i = 0; i < m_textures.size(); ++i) {
        if (!m_textures[i])
            continue;
        m_commandBuffer->retain(m_textures[i]);
        images.push_back({ VK_NULL_HANDLE, m_textures[i]->native().view, VK_IMAGE_LAYOUT_GENERAL });
        VkWriteDescriptorSet write {};
        write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
        write.dstBinding = i;
        write.descriptorCount = 1;
        write.descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
        write.pImageInfo = &images.back();
        writes.push_back(write);
    }
    std::vector<VkBufferView> texels;
    texels.reserve(bufferBindingCount);
    for (std::uint32_t i = 0; i < m_buffers.size(); ++i) {
        const auto& [buffer, offset] = m_buffers[i];
        if (!buffer || offset >= buffer->length())
            continue;
        m_commandBuffer->retain(buffer);
        // VK_WHOLE_SIZE reaches from the offset to the end: 1024 bytes bound at offset 256 show
        // the kernel 768.
        buffers.push_back({ buffer->native().buffer, offset, VK_WHOLE_SIZE });
        VkWriteDescriptorSet write {};
        write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
        write.dstBinding = firstBufferBinding + i;
        write.descriptorCount = 1;
        write.descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
        write.pBufferInfo = &buffers.back();
        writes.push_back(write);
        // The same buffer as 32-bit texels: a software device reads and
        // writes those with one vector instruction, a storage buffer lane by
        // lane. Only a buffer seen whole, from offset 0, has them.
        if (offset != 0 || !buffer->hasWordTexels())
            continue;
        texels.push_back(buffer->native().wordTexels);
        write.dstBinding = firstWordTexelBinding + i;
        write.descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER;
        write.pBufferInfo = nullptr;
        write.pTexelBufferView = &texels.back();
        writes.push_back(write);
    }

    // Vulkan does not order the memory accesses of two dispatches by itself; the barrier lets this
    // one see what earlier commands wrote.
    recordFullBarrier(commands);
    vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline);
    if (!writes.empty())
        m_commandBuffer->device().native().pushDescriptorSet(commands, VK_PIPELINE_BIND_POINT_COMPUTE, pipelineNative.layout, 0,
            std::uint32_t(writes.size()), writes.data());
    // The full range is pushed each time with zeros after the given bytes, so the kernel finds no
    // undefined or left-over constants: after setBytes() with 16 bytes, the other 112 of the 128
    // are zero.
    std::uint8_t constants[pushConstantBytes] {};
    if (!m_bytes.empty()) // an empty vector's data() may be null, which memcpy must not get
        std::memcpy(constants, m_bytes.data(), m_bytes.size());
    vkCmdPushConstants(commands, pipelineNative.layout, VK_SHADER_STAGE_COMPUTE_BIT, 0, pushConstantBytes, constants);
    // Rounds up without the overflow that adding size - 1 first could cause: 100 cells in groups
    // of 8 give 12 + 1 = 13 groups, hence 104 threads.
    const auto groups = [](std::uint32_t cells, std::uint32_t size) { return cells / size + (cells % size ? 1 : 0); };
    vkCmdDispatch(commands, groups(grid.width, group.width), groups(grid.height, group.height), groups(grid.depth, group.depth));
}

void GPUComputeEncoder::endEncoding()
{
    // The destructor calls this again after an explicit end; the flag keeps the command buffer
    // from being told twice.
    if (m_ended)
        return;
    m_ended = true;
    m_commandBuffer->encoderDidEnd();
}

} // namespace platform
