/*
 * Setting up walks a fixed chain of device, shader library, functions, pipeline and command queue,
 * and the first step that fails names the failure, so a renderer that exists holds all its GPU
 * objects. shared tries the weak slot first and stores only a success, so after a failure the next
 * call tries the whole chain again. encode records one frame into a fresh command buffer and
 * leaves presenting and committing to its caller.
 */
#include "Frameworks/HVBrandingKit/Skins/Aurora/HVSkinAuroraRenderer.h"

#include "Frameworks/HVBrandingKit/Shared/HVBrandingResources.h"
#include "Platform/GPU/GPUCommandBuffer.h"
#include "Platform/GPU/GPUCommandQueue.h"
#include "Platform/GPU/GPUDevice.h"
#include "Platform/GPU/GPUDrawable.h"
#include "Platform/GPU/GPURenderEncoder.h"
#include "Platform/GPU/GPURenderPipeline.h"
#include "Platform/GPU/GPUShaderLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace hv {

namespace {

// The renderer last made, held weakly: views keep it alive, not this slot.
std::weak_ptr<HVSkinAuroraRenderer>& cached()
{
    static std::weak_ptr<HVSkinAuroraRenderer> slot;
    return slot;
}

// A side in pixels: a bound that is not finite counts as 1, then at least 1.
double usableSide(double side)
{
    return std::isfinite(side) ? std::max(side, 1.0) : 1.0;
}

} // namespace

std::string HVSkinAuroraRenderer::description(Failure failure)
{
    switch (failure) {
    case Failure::device:
        return "device";
    case Failure::library:
        return "library";
    case Failure::pipeline:
        return "pipeline";
    case Failure::command:
        return "command";
    }
    // The switch covers the whole enumeration, so only a value outside it gets here.
    return "command";
}

HVSkinAuroraRenderer::HVSkinAuroraRenderer(std::shared_ptr<platform::GPUDevice> device,
    std::shared_ptr<platform::GPUCommandQueue> queue, std::shared_ptr<platform::GPURenderPipeline> pipeline)
    : m_device(std::move(device))
    , m_queue(std::move(queue))
    , m_pipeline(std::move(pipeline))
{
}

HVSkinAuroraRenderer::Made HVSkinAuroraRenderer::make(std::shared_ptr<platform::GPUDevice> device, std::optional<Failure> failure)
{
    // An empty optional compares unequal to every Failure, so a call without one takes the real
    // path through all these tests.
    if (!device || failure == Failure::device)
        return Failure::device;
    if (failure == Failure::library)
        return Failure::library;
    const auto path = HVBrandingResources::resourcePath("default", "metallib");
    if (!path)
        return Failure::library;
    auto library = device->makeLibrary(*path);
    if (!library)
        return Failure::library;
    auto vertex = (*library)->function(vertexFunctionName);
    auto fragment = (*library)->function(fragmentFunctionName);
    if (!vertex || !fragment)
        return Failure::library;
    platform::GPURenderPipelineDescriptor descriptor;
    descriptor.vertexFunction = std::move(*vertex);
    descriptor.fragmentFunction = std::move(*fragment);
    // The pipeline's colour format has to match the texture it draws into, which encode's caller
    // takes from a drawable.
    descriptor.colorAttachment.pixelFormat = platform::GPUDrawable::texturePixelFormat;
    if (failure == Failure::pipeline)
        return Failure::pipeline;
    auto pipeline = platform::GPURenderPipeline::make(device, descriptor);
    if (!pipeline)
        return Failure::pipeline;
    auto queue = device->makeCommandQueue();
    if (!queue)
        return Failure::command;
    return std::shared_ptr<HVSkinAuroraRenderer>(new HVSkinAuroraRenderer(std::move(device), std::move(queue), std::move(*pipeline)));
}

HVSkinAuroraRenderer::Made HVSkinAuroraRenderer::shared()
{
    // lock returns an owning pointer, so the renderer cannot go away between the test and the
    // return.
    if (auto renderer = cached().lock())
        return renderer;
    auto made = make(platform::GPUDevice::systemDefault());
    if (const auto* renderer = std::get_if<std::shared_ptr<HVSkinAuroraRenderer>>(&made))
        cached() = *renderer;
    return made;
}

HVSkinAuroraRenderer::Encoded HVSkinAuroraRenderer::encode(const std::shared_ptr<platform::GPUTexture>& texture, double phase,
    bool light) const
{
    auto commandBuffer = m_queue->makeCommandBuffer();
    if (!commandBuffer)
        return Failure::command;
    commandBuffer->setLabel("Tintshell Aurora");
    platform::GPURenderPassDescriptor pass;
    pass.texture = texture;
    pass.loadAction = platform::GPULoadAction::clear;
    pass.storeAction = platform::GPUStoreAction::store;
    pass.clearColor = { 0, 0, 0, 0 };
    auto encoder = platform::GPURenderEncoder::make(commandBuffer, pass);
    if (!encoder)
        return Failure::command;
    encoder->setRenderPipeline(m_pipeline);
    const auto constants = fragmentConstants(phase, light);
    encoder->setFragmentBytes(constants.data(), constants.size());
    // No vertex buffer is bound; the three corners have to come from the vertex function itself.
    encoder->drawPrimitives(platform::GPUPrimitiveType::triangle, 0, 3);
    encoder->endEncoding();
    return commandBuffer;
}

platform::Size HVSkinAuroraRenderer::drawableSize(platform::Size points, double backing)
{
    const double width = usableSide(points.width * backing);
    const double height = usableSide(points.height * backing);
    // The scale only shrinks. 1024 × 256 points at backing 2 are 2048 × 512 pixels, so k is 0.5
    // and the result 1024 × 256. For a strip of 8192 × 2 pixels k is 0.125, the short side floors
    // to 0, and the outer max lifts it to 1.
    const double k = std::min(maximumDrawableSide / std::max(width, height), 1.0);
    return { std::max(std::floor(width * k), 1.0), std::max(std::floor(height * k), 1.0) };
}

std::array<std::uint8_t, 16> HVSkinAuroraRenderer::fragmentConstants(double phase, bool light)
{
    // Kept within a float's range before it narrows; not a number is 0.
    const double limit = std::numeric_limits<float>::max();
    // Not a number is tested first because clamp would pass it through; an infinite phase becomes
    // the nearest float limit.
    const double usable = std::isnan(phase) ? 0.0 : std::clamp(phase, -limit, limit);
    const float values[4] { static_cast<float>(usable), light ? 1.0f : 0.0f, 0, 0 };
    std::array<std::uint8_t, 16> bytes {};
    // Four 32-bit floats fill the 16 bytes exactly, in the machine's own byte order.
    std::memcpy(bytes.data(), values, bytes.size());
    return bytes;
}

} // namespace hv
