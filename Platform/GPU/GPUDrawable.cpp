#include "Platform/GPU/GPUDrawable.h"

#include "Platform/GPU/GPUBuffer.h"
#include "Platform/GPU/GPUCommandBuffer.h"
#include "Platform/GPU/GPUDevice.h"

#include <cstring>

namespace platform {

std::shared_ptr<GPUDrawable> GPUDrawable::make(const std::shared_ptr<GPUDevice>& device, int pixelWidth, int pixelHeight, Size pointSize)
{
    if (!device || !Image::sizeIsAllowed(pixelWidth, pixelHeight))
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

void GPUDrawable::present(GPUCommandBuffer& commandBuffer)
{
    commandBuffer.makeWritesVisibleToHost();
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
    std::vector<std::uint8_t> bytes(m_pixels->length());
    std::memcpy(bytes.data(), m_pixels->contents(), bytes.size());
    auto image = Image::make(m_width, m_height, std::move(bytes), m_pointSize);
    if (image && m_onPresent)
        m_onPresent(*image);
}

} // namespace platform
