/*
 * Records GPU commands, submits them once and tracks how they ended. make returns a buffer already
 * open for recording; encoders, copies and barriers add to it, and commit closes it. The status
 * goes from recording to committed and then to completed or failed, or straight to failed when
 * recording or submission went wrong. A committed buffer keeps that status until
 * waitUntilCompleted or isCompleted looks at the fence. Handlers run through runCompletedHandlers,
 * which waits first, so they see the final status.
 */
#include "Platform/GPU/GPUCommandBuffer.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/GPU/GPUBuffer.h"
#include "Platform/GPU/GPUComputeEncoder.h"
#include "Platform/GPU/GPUDevice.h"
#include "Platform/GPU/GPUDriverExitGate.h"
#include "Platform/GPU/GPUFaultPlan.h"
#include "Platform/GPU/GPUShaderLibrary.h"
#include "Platform/GPU/GPUTexture.h"
#include "Platform/GPU/VulkanNative.h"

namespace platform {

GPUCommandBufferNative::~GPUCommandBufferNative()
{
    if (!GPUDriverExitGate::isOpen())
        return; // the process is exiting: the system takes it back
    if (fence)
        vkDestroyFence(device, fence, nullptr);
    if (pool)
        vkDestroyCommandPool(device, pool, nullptr); // frees the command buffer too
}

// Compute and transfer work recorded before this point finishes, and its writes become visible,
// before later compute and transfer work starts. The barrier covers memory as a whole and names no
// image, so it changes no image layout.
void recordFullBarrier(VkCommandBuffer commands)
{
    VkMemoryBarrier barrier {};
    barrier.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
    barrier.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT | VK_ACCESS_TRANSFER_WRITE_BIT;
    barrier.dstAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT | VK_ACCESS_TRANSFER_READ_BIT | VK_ACCESS_TRANSFER_WRITE_BIT;
    const VkPipelineStageFlags stages = VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT | VK_PIPELINE_STAGE_TRANSFER_BIT;
    vkCmdPipelineBarrier(commands, stages, stages, 0, 1, &barrier, 0, nullptr, 0, nullptr);
}

std::shared_ptr<GPUCommandBuffer> GPUCommandBuffer::make(std::shared_ptr<GPUDevice> device)
{
    if (!device)
        return nullptr;
    auto& d = device->native();
    auto native = std::make_unique<GPUCommandBufferNative>();
    // Set before anything is created: on an early return the destructor needs it to destroy the
    // pool and fence made so far.
    native->device = d.device;
    VkCommandPoolCreateInfo poolInfo {};
    poolInfo.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
    // Each command buffer has a pool of its own. Vulkan forbids two threads to use one pool at
    // once, so buffers recorded on different threads need no common lock.
    poolInfo.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    poolInfo.queueFamilyIndex = d.queueFamily;
    if (vkCreateCommandPool(d.device, &poolInfo, nullptr, &native->pool) != VK_SUCCESS)
        return nullptr;
    VkCommandBufferAllocateInfo allocInfo {};
    allocInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    allocInfo.commandPool = native->pool;
    allocInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocInfo.commandBufferCount = 1;
    if (vkAllocateCommandBuffers(d.device, &allocInfo, &native->commands) != VK_SUCCESS)
        return nullptr;
    VkFenceCreateInfo fenceInfo {};
    fenceInfo.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
    if (vkCreateFence(d.device, &fenceInfo, nullptr, &native->fence) != VK_SUCCESS)
        return nullptr;
    VkCommandBufferBeginInfo begin {};
    begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    // Matches commit, which leaves the recording state and so submits at most once.
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    if (vkBeginCommandBuffer(native->commands, &begin) != VK_SUCCESS)
        return nullptr;
    return std::shared_ptr<GPUCommandBuffer>(new GPUCommandBuffer(std::move(device), std::move(native)));
}

GPUCommandBuffer::GPUCommandBuffer(std::shared_ptr<GPUDevice> device, std::unique_ptr<GPUCommandBufferNative> native)
    : m_device(std::move(device))
    , m_native(std::move(native))
{
}

// The wait runs before the members are destroyed, while the fence, the pool and the retained
// objects may still be in use by the GPU. A buffer that was never committed does not wait.
GPUCommandBuffer::~GPUCommandBuffer()
{
    if (GPUDriverExitGate::isOpen())
        waitUntilCompleted();
}

std::shared_ptr<GPUComputeEncoder> GPUCommandBuffer::makeComputeEncoder()
{
    // The fault plan is asked last, so it is consulted only for an encoder that could otherwise be
    // made.
    if (m_status != Status::recording || m_encoderOpen || GPUFaultPlan::shouldFail(GPUFaultKind::encoder))
        return nullptr;
    m_encoderOpen = true;
    return std::make_shared<GPUComputeEncoder>(shared_from_this());
}

namespace {

// The row length and image height of the buffer side stay 0, which tells Vulkan that the rows are
// tightly packed. The region covers mip level 0 and one layer.
VkBufferImageCopy wholeTexture(const GPUTexture& texture)
{
    VkBufferImageCopy region {};
    region.imageSubresource = { VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1 };
    region.imageExtent = { std::uint32_t(texture.width()), std::uint32_t(texture.height()), 1 };
    return region;
}

} // namespace

bool GPUCommandBuffer::beginCopy(const std::shared_ptr<GPUTexture>& texture, const std::shared_ptr<GPUBuffer>& buffer)
{
    if (m_status != Status::recording || m_encoderOpen || !texture || !buffer)
        return false;
    // Each side is widened before multiplying, so the product is not computed in a narrower type.
    // A 100 by 50 texture at 4 bytes a pixel needs 20,000 bytes.
    const std::size_t needed = std::size_t(texture->width()) * std::size_t(texture->height()) * bytesPerPixel(texture->pixelFormat());
    if (buffer->length() < needed || texture->descriptor().sampleCount > 1)
        return false;
    // The recorded commands hold bare Vulkan handles, which keep nothing alive by themselves.
    retain(texture);
    retain(buffer);
    // Earlier work on either finishes before the copy; the host's writes to
    // the buffer are made visible by the submission itself.
    recordFullBarrier(m_native->commands);
    return true;
}

void GPUCommandBuffer::copyTextureToBuffer(const std::shared_ptr<GPUTexture>& texture, const std::shared_ptr<GPUBuffer>& buffer)
{
    if (!beginCopy(texture, buffer))
        return;
    const VkBufferImageCopy region = wholeTexture(*texture);
    const VkCommandBuffer commands = m_native->commands;
    vkCmdCopyImageToBuffer(commands, texture->native().image, VK_IMAGE_LAYOUT_GENERAL, buffer->native().buffer, 1, &region);
    // Waiting on the fence shows that the copy has ended but does not by itself make its writes
    // visible to the CPU; this barrier does.
    VkMemoryBarrier toHost {};
    toHost.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
    toHost.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    toHost.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
    vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &toHost, 0, nullptr, 0, nullptr);
}

void GPUCommandBuffer::copyBufferToTexture(const std::shared_ptr<GPUBuffer>& buffer, const std::shared_ptr<GPUTexture>& texture)
{
    if (!beginCopy(texture, buffer))
        return;
    const VkBufferImageCopy region = wholeTexture(*texture);
    const VkCommandBuffer commands = m_native->commands;
    vkCmdCopyBufferToImage(commands, buffer->native().buffer, texture->native().image, VK_IMAGE_LAYOUT_GENERAL, 1, &region);
    // Later shader reads, copies and colour attachment reads wait for the copy, so they find the
    // new pixels.
    VkMemoryBarrier written {};
    written.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
    written.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    written.dstAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_TRANSFER_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_READ_BIT;
    vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT,
        VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT | VK_PIPELINE_STAGE_TRANSFER_BIT
            | VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
        0, 1, &written, 0, nullptr, 0, nullptr);
}

// Call it after the last encoder has ended and before commit; at any other time it records nothing
// and gives no sign of that.
void GPUCommandBuffer::makeWritesVisibleToHost()
{
    if (m_status != Status::recording || m_encoderOpen)
        return;
    VkMemoryBarrier toHost {};
    toHost.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
    toHost.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT | VK_ACCESS_TRANSFER_WRITE_BIT;
    toHost.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
    vkCmdPipelineBarrier(m_native->commands, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT | VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1,
        &toHost, 0, nullptr, 0, nullptr);
}

// The error stays apart from m_error until commit, so error() reports nothing yet and recording
// may go on, though none of it will run.
void GPUCommandBuffer::recordingFailed(Error error)
{
    if (!m_recordingError)
        m_recordingError = std::move(error);
}

// A handler that comes after commit, or is empty, is dropped without notice.
void GPUCommandBuffer::addCompletedHandler(CompletedHandler handler)
{
    if (m_status == Status::recording && handler)
        m_handlers.push_back(std::move(handler));
}

// The pointer to const void still carries the object's own deleter, so objects of different types
// can share one list.
void GPUCommandBuffer::retain(std::shared_ptr<const void> object)
{
    if (object)
        m_retained.push_back(std::move(object));
}

void GPUCommandBuffer::commit()
{
    if (m_status != Status::recording)
        return;
    m_encoderOpen = false;
    const bool ended = vkEndCommandBuffer(m_native->commands) == VK_SUCCESS;
    bool submitted = false;
    // A recording error stops the submission here, before the fault plan is asked.
    if (ended && !m_recordingError && !GPUFaultPlan::shouldFail(GPUFaultKind::submission)) {
        VkSubmitInfo info {};
        info.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
        info.commandBufferCount = 1;
        info.pCommandBuffers = &m_native->commands;
        submitted = m_device->native().submit(info, m_native->fence) == VK_SUCCESS;
    }
    // Handlers are posted rather than called here, so commit returns before they run when it is
    // called on the main loop. The captured pointer keeps the buffer alive until then.
    if (!submitted) {
        finish(Status::failed, m_recordingError.value_or(Error { gpuErrorDomain, 4, "The GPU refused the submitted work." }));
        if (!m_handlers.empty())
            RunLoop::main().perform([self = shared_from_this()] { self->runCompletedHandlers(); });
        return;
    }
    {
        // The status must change before the watcher gets the buffer: waitUntilCompleted returns at
        // once unless it reads committed, and handlers could then run before the work has ended.
        std::lock_guard guard(m_lock);
        m_status = Status::committed;
    }
    // Without handlers the watcher is not involved, and the status moves on only when someone asks
    // or waits.
    if (!m_handlers.empty())
        m_device->native().watcher->enqueue(shared_from_this());
}

// Both fields change under one lock, so a reader who has seen failed finds the error already set.
void GPUCommandBuffer::finish(Status status, std::optional<Error> error)
{
    std::lock_guard guard(m_lock);
    m_status = status;
    m_error = std::move(error);
}

void GPUCommandBuffer::waitUntilCompleted()
{
    if (status() != Status::committed)
        return;
    // The lock is not held during the wait, so other threads can still ask for the status. Any
    // result but success, such as a lost device, counts as failure.
    const VkResult result = vkWaitForFences(m_native->device, 1, &m_native->fence, VK_TRUE, UINT64_MAX);
    if (result == VK_SUCCESS)
        finish(Status::completed, std::nullopt);
    else
        finish(Status::failed, Error { gpuErrorDomain, 5, "The GPU stopped responding." });
}

bool GPUCommandBuffer::isCompleted()
{
    const Status now = status();
    if (now == Status::committed) {
        // Only VK_NOT_READY means still running; every other result settles the status here,
        // without waiting for the watcher.
        const VkResult result = vkGetFenceStatus(m_native->device, m_native->fence);
        if (result == VK_NOT_READY)
            return false;
        if (result == VK_SUCCESS)
            finish(Status::completed, std::nullopt);
        else
            finish(Status::failed, Error { gpuErrorDomain, 5, "The GPU stopped responding." });
        return true;
    }
    return now == Status::completed || now == Status::failed;
}

GPUCommandBuffer::Status GPUCommandBuffer::status()
{
    std::lock_guard guard(m_lock);
    return m_status;
}

std::optional<Error> GPUCommandBuffer::error() const
{
    std::lock_guard guard(m_lock);
    return m_error;
}

void GPUCommandBuffer::runCompletedHandlers()
{
    if (m_handlersRan)
        return;
    m_handlersRan = true;
    waitUntilCompleted();
    // The list is moved out so that whatever the handlers captured is released when this call
    // returns. A handler that holds this buffer would otherwise keep it alive for good.
    auto handlers = std::move(m_handlers);
    for (auto& handler : handlers)
        handler(*this);
}

} // namespace platform
