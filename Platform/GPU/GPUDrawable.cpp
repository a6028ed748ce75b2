#include "Platform/GPU/GPUDrawable.h"

#include "Platform/GPU/GPUBuffer.h"
#include "Platform/GPU/GPUCommandBuffer.h"
#include "Platform/GPU/GPUDevice.h"
#include "Platform/GPU/GPUTexture.h"

#include <cstring>

namespace platform {

std::shared_ptr<GPUDrawable> GPUDrawable::make(const std::shared_ptr<GPUDevice>& device, int pixelWidth, int pixelHeight, Size pointSize)
{
    if (!device || !Image::sizeIsAllowed(pixelWidth, pixelHeight))
        return nullptr;
    GPUTextureDescriptor descriptor;
    descriptor.pixelFormat = GPUPixelFormat::rgba8Unorm;
    descriptor.width = pixelWidth;
    descriptor.height = pixelHeight;
    descriptor.usage = GPUTextureUsage::shaderRead | GPUTextureUsage::shaderWrite | GPUTextureUsage::copySource;
    auto texture = GPUTexture::make(device, descriptor);
    auto readBack = texture ? GPUBuffer::make(device, std::size_t(pixelWidth) * std::size_t(pixelHeight) * 4, nullptr) : nullptr;
    if (!readBack)
        return nullptr;
    return std::shared_ptr<GPUDrawable>(new GPUDrawable(std::move(texture), std::move(readBack), pointSize));
}

GPUDrawable::GPUDrawable(std::shared_ptr<GPUTexture> texture, std::shared_ptr<GPUBuffer> readBack, Size pointSize)
    : m_texture(std::move(texture))
    , m_readBack(std::move(readBack))
    , m_pointSize(pointSize)
{
}

void GPUDrawable::present(GPUCommandBuffer& commandBuffer)
{
    commandBuffer.copyTextureToBuffer(m_texture, m_readBack);
    commandBuffer.retain(shared_from_this());
    commandBuffer.addCompletedHandler([weakSelf = weak_from_this()](GPUCommandBuffer& done) {
        if (auto self = weakSelf.lock())
            self->deliver(done);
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

void GPUDrawable::deliver(GPUCommandBuffer& commandBuffer)
{
    if (m_presenting.lock().get() != &commandBuffer)
        return;
    m_presenting.reset();
    if (commandBuffer.status() != GPUCommandBuffer::Status::completed)
        return;
    const int width = m_texture->width();
    const int height = m_texture->height();
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
    std::memcpy(pixels.data(), m_readBack->contents(), pixels.size());
    auto image = Image::make(width, height, std::move(pixels), m_pointSize);
    if (image && m_onPresent)
        m_onPresent(*image);
}

} // namespace platform
