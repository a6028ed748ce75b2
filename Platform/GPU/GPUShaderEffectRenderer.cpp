#include "Platform/GPU/GPUShaderEffectRenderer.h"

#include "Platform/GPU/GPUBuffer.h"
#include "Platform/GPU/GPUCommandBuffer.h"
#include "Platform/GPU/GPUCommandQueue.h"
#include "Platform/GPU/GPUDevice.h"
#include "Platform/GPU/GPURenderEncoder.h"
#include "Platform/GPU/GPURenderPipeline.h"
#include "Platform/GPU/GPUSamplerState.h"
#include "Platform/GPU/GPUShaderLibrary.h"
#include "Platform/GPU/GPUTexture.h"
#include "Platform/Graphics/BitmapContext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// SPIR-V of GPU/Shaders/GPUFullScreenTriangle.vert, compiled by the build.
const std::array fullScreenTriangleWords = std::to_array<std::uint32_t>({
#include "GPUFullScreenTriangle.inc"
});

GPUFunction fullScreenTriangle()
{
    static const auto words = std::make_shared<const std::vector<std::uint32_t>>(fullScreenTriangleWords.begin(), fullScreenTriangleWords.end());
    return GPUFunction("GPUFullScreenTriangle", GPUShaderStage::vertex, words);
}

Error effectError(const std::string& why)
{
    return Error { gpuErrorDomain, 7, why };
}

// What the function sees as push constants; see GPUShaderEffect.h.
struct EffectConstants {
    float placement[4] {};
    float view[4] {};
    float arguments[GPUShaderEffect::maximumArguments] {};
};
static_assert(sizeof(EffectConstants) == 128);

// A side in pixels: clamped in floating point before it becomes a whole number.
int pixelSide(double points, double scale)
{
    const double pixels = std::round(points * scale);
    if (!(pixels >= 1))
        return 0;
    return int(std::min(pixels, double(Image::maxSide) + 1));
}

int marginSide(double points, double scale)
{
    const double pixels = std::ceil(points * scale);
    if (!(pixels > 0))
        return 0;
    return int(std::min(pixels, double(Image::maxSide) + 1));
}

} // namespace

ErrorOr<std::unique_ptr<GPUShaderEffectRenderer>> GPUShaderEffectRenderer::make(std::shared_ptr<GPUDevice> device)
{
    if (!device)
        return effectError("There is no GPU device.");
    auto queue = device->makeCommandQueue();
    if (!queue)
        return effectError("The device cannot make a command queue.");
    GPUSamplerDescriptor linear;
    linear.minFilter = GPUSamplerFilter::linear;
    linear.magFilter = GPUSamplerFilter::linear;
    auto sampler = device->makeSamplerState(linear);
    if (!sampler)
        return effectError("The device cannot make a sampler.");
    return std::unique_ptr<GPUShaderEffectRenderer>(new GPUShaderEffectRenderer(std::move(device), std::move(queue), std::move(sampler)));
}

GPUShaderEffectRenderer::GPUShaderEffectRenderer(std::shared_ptr<GPUDevice> device, std::shared_ptr<GPUCommandQueue> queue,
    std::shared_ptr<GPUSamplerState> sampler)
    : m_device(std::move(device))
    , m_queue(std::move(queue))
    , m_sampler(std::move(sampler))
{
}

GPUShaderEffectRenderer::~GPUShaderEffectRenderer() = default;

Size GPUShaderEffectRenderer::marginPixels(const GPUShaderEffect& effect, double scale)
{
    if (effect.kind != GPUShaderEffect::Kind::layer)
        return {};
    return { double(marginSide(effect.maximumSampleOffset.width, scale)), double(marginSide(effect.maximumSampleOffset.height, scale)) };
}

ErrorOr<std::shared_ptr<GPURenderPipeline>> GPUShaderEffectRenderer::pipeline(const GPUFunction& function)
{
    if (auto found = m_pipelines.find(function.name()); found != m_pipelines.end())
        return found->second;
    GPURenderPipelineDescriptor descriptor;
    descriptor.vertexFunction = fullScreenTriangle();
    descriptor.fragmentFunction = function;
    descriptor.colorAttachment.pixelFormat = GPUPixelFormat::rgba8Unorm;
    auto made = GPURenderPipeline::make(m_device, descriptor);
    if (made)
        m_pipelines.emplace(function.name(), *made);
    return made;
}

bool GPUShaderEffectRenderer::prepareTargets(int layerWidth, int layerHeight, int width, int height)
{
    if (!m_output || m_output->width() != width || m_output->height() != height) {
        GPUTextureDescriptor output;
        output.pixelFormat = GPUPixelFormat::rgba8Unorm;
        output.width = width;
        output.height = height;
        output.usage = GPUTextureUsage::renderTarget | GPUTextureUsage::copySource;
        m_output = m_device->makeTexture(output);
        m_readBack = m_output ? m_device->makeBuffer(std::size_t(width) * std::size_t(height) * 4) : nullptr;
    }
    if (!m_layer || m_layer->width() != layerWidth || m_layer->height() != layerHeight) {
        GPUTextureDescriptor layer;
        layer.pixelFormat = GPUPixelFormat::rgba8Unorm;
        layer.width = layerWidth;
        layer.height = layerHeight;
        layer.usage = GPUTextureUsage::sampled;
        m_layer = m_device->makeTexture(layer);
    }
    if (m_output && m_readBack && m_layer)
        return true;
    m_output.reset();
    m_readBack.reset();
    m_layer.reset();
    return false;
}

ErrorOr<Image> GPUShaderEffectRenderer::render(const GPUShaderEffect& effect, Size size, double scale, const DrawFunction& draw)
{
    if (!(scale > 0) || !std::isfinite(scale))
        return effectError("The display scale is not a positive number.");
    if (effect.function.stage() != GPUShaderStage::fragment)
        return effectError("The effect " + effect.function.name() + " is not a fragment function.");
    if (effect.arguments.size() > GPUShaderEffect::maximumArguments)
        return effectError("The effect " + effect.function.name() + " has more arguments than fit.");
    const int width = pixelSide(size.width, scale);
    const int height = pixelSide(size.height, scale);
    const Size margin = marginPixels(effect, scale);
    const std::int64_t layerWidth = std::int64_t(width) + 2 * std::int64_t(margin.width);
    const std::int64_t layerHeight = std::int64_t(height) + 2 * std::int64_t(margin.height);
    const std::int64_t side = std::min<std::int64_t>(m_device->maximumTextureSide(), Image::maxSide);
    if (width < 1 || height < 1 || layerWidth > side || layerHeight > side || !Image::sizeIsAllowed(layerWidth, layerHeight))
        return effectError("The view is empty or too large for an effect.");

    auto made = pipeline(effect.function);
    if (!made)
        return made.error();
    auto bitmap = BitmapContext::make(int(layerWidth), int(layerHeight), scale);
    if (!bitmap)
        return effectError("The view's image could not be allocated.");
    {
        GraphicsStateSaver saved(*bitmap);
        bitmap->translate(margin.width / scale, margin.height / scale);
        if (draw)
            draw(*bitmap);
    }
    if (!prepareTargets(int(layerWidth), int(layerHeight), width, height) || !m_layer->replace(bitmap->makeImage()))
        return effectError("The effect's textures could not be made.");

    EffectConstants constants;
    constants.placement[0] = float(margin.width / scale);
    constants.placement[1] = float(margin.height / scale);
    constants.placement[2] = float(double(layerWidth) / scale);
    constants.placement[3] = float(double(layerHeight) / scale);
    constants.view[0] = float(scale);
    constants.view[1] = float(width / scale);
    constants.view[2] = float(height / scale);
    std::copy(effect.arguments.begin(), effect.arguments.end(), constants.arguments);

    auto commandBuffer = m_queue->makeCommandBuffer();
    if (!commandBuffer)
        return effectError("The effect's command buffer could not be made.");
    GPURenderPassDescriptor pass;
    pass.texture = m_output;
    pass.loadAction = GPULoadAction::clear;
    pass.clearColor = { 0, 0, 0, 0 };
    auto encoder = GPURenderEncoder::make(commandBuffer, pass);
    if (!encoder)
        return effectError("The effect's render encoder could not be made.");
    encoder->setRenderPipeline(*made);
    encoder->setFragmentBytes(&constants, sizeof constants);
    encoder->setFragmentTexture(m_layer, 0);
    encoder->setFragmentSamplerState(m_sampler, 0);
    encoder->drawPrimitives(GPUPrimitiveType::triangle, 0, 3);
    encoder->endEncoding();
    commandBuffer->copyTextureToBuffer(m_output, m_readBack);
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    if (commandBuffer->status() != GPUCommandBuffer::Status::completed) {
        const auto error = commandBuffer->error();
        return error ? *error : effectError("The effect's GPU work failed.");
    }
    std::vector<std::uint8_t> pixels(m_readBack->length());
    std::memcpy(pixels.data(), m_readBack->contents(), pixels.size());
    auto image = Image::make(width, height, std::move(pixels), { width / scale, height / scale });
    if (!image)
        return effectError("The effect's image could not be made.");
    return *image;
}

} // namespace platform
