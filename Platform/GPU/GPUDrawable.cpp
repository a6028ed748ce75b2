/*
 * Carries one frame from the GPU to the present handler through a buffer the CPU can read. The
 * frame is drawn either straight into that buffer or into a texture that present() copies over it.
 * present() hangs deliver() on the command buffer's completion, and deliver() turns the bytes into
 * an image.
 */
#include "Platform/GPU/GPUDrawable.h"

#include "Platform/GPU/GPUBuffer.h"
#include "Platform/GPU/GPUCommandBuffer.h"
#include "Platform/GPU/GPUDevice.h"
#include "Platform/GPU/GPUFaultPlan.h"
#include "Platform/GPU/GPUTexture.h"

#include <cstring>
#include <utility>

namespace platform {

std::shared_ptr<GPUDrawable> GPUDrawable::make(const std::shared_ptr<GPUDevice>& device, int pixelWidth, int pixelHeight, Size pointSize)
{
    // The fault plan is asked last, so a null device or a refused size uses up no planned failure.
    if (!device || !Image::sizeIsAllowed(pixelWidth, pixelHeight) || GPUFaultPlan::shouldFail(GPUFaultKind::drawable))
        return nullptr;
    auto pixels = GPUBuffer::make(device, std::size_t(pixelWidth) * std::size_t(pixelHeight) * 4, nullptr);
    if (!pixels)
        return nullptr;
    return std::shared_ptr<GPUDrawable>(new GPUDrawable(std::move(pixels), pixelWidth, pixelHeight, pointSize));
}

GPUDrawable::GPUDrawable(std::shared_ptr<GPUBuffer> pixels, int width, int height, Size pointSize)
    : m_pixels(std::move(pixels))
    , m_width(width)
    , m_height(height)
    , m_pointSize(pointSize)
{
}

std::shared_ptr<GPUTexture> GPUDrawable::texture()
{
    if (!m_texture) {
        GPUTextureDescriptor descriptor;
        descriptor.pixelFormat = texturePixelFormat;
        descriptor.width = m_width;
        descriptor.height = m_height;
        descriptor.usage = GPUTextureUsage::renderTarget | GPUTextureUsage::copySource;
        m_texture = m_pixels->device()->makeTexture(descriptor);
    }
    // A failed creation leaves this false, so present() falls back to the buffer.
    m_textureAsked = m_texture != nullptr;
    return m_texture;
}

void GPUDrawable::present(GPUCommandBuffer& commandBuffer)
{
    // Taken and cleared in one step, so the next frame uses the buffer unless it calls texture()
    // again.
    const bool fromTexture = std::exchange(m_textureAsked, false);
    if (fromTexture)
        commandBuffer.copyTextureToBuffer(m_texture, m_pixels);
    commandBuffer.makeWritesVisibleToHost();
    commandBuffer.retain(shared_from_this());
    commandBuffer.addCompletedHandler([weakSelf = weak_from_this(), fromTexture](GPUCommandBuffer& done) {
        if (auto self = weakSelf.lock())
            self->deliver(done, fromTexture);
    });
    m_presenting = commandBuffer.weak_from_this();
}

bool GPUDrawable::isBusy()
{
    return !m_presenting.expired();
}

void GPUDrawable::waitUntilPresented()
{
    if (auto commandBuffer = m_presenting.lock()) {
        commandBuffer->waitUntilCompleted();
        commandBuffer->runCompletedHandlers();
    }
}

void GPUDrawable::deliver(GPUCommandBuffer& commandBuffer, bool fromTexture)
{
    // A later present() has replaced this frame: its picture is dropped and the newer one stays
    // busy.
    if (m_presenting.lock().get() != &commandBuffer)
        return;
    // Cleared before the status check and the handler, so a failed frame stops being busy too and
    // the handler may present again.
    m_presenting.reset();
    if (commandBuffer.status() != GPUCommandBuffer::Status::completed)
        return;
    std::vector<std::uint8_t> bytes(m_pixels->length());
    std::memcpy(bytes.data(), m_pixels->contents(), bytes.size());
    if (fromTexture) { // blue first in the texture
        // Bytes 10, 20, 30, 255 (BGRA) become 30, 20, 10, 255 (RGBA).
        for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
            std::swap(bytes[i], bytes[i + 2]);
    }
    auto image = Image::make(m_width, m_height, std::move(bytes), m_pointSize);
    if (image && m_onPresent)
        m_onPresent(*image);
}

} // namespace platform
