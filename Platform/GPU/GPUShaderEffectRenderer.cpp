/*
 * Runs a fragment function over a picture of a view and reads the result back to the CPU. render,
 * renderInto and draw all go through run, which has the view drawn into a bitmap, uploads it to
 * m_layer, draws a full-screen triangle into m_output and copies that to m_readBack. render turns
 * those bytes into an Image, while renderInto and draw put them in a bitmap. Pipelines, textures
 * and buffers are kept between calls, so m_readBack must be read before the next run overwrites
 * it.
 */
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

// The result as the drawing's own pixels: premultiplied, blue first.
constexpr GPUPixelFormat outputPixelFormat = GPUPixelFormat::bgra8Unorm;

// Code 7 is shared with GPUShaderCompiler's errors; the text tells them apart.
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
// 4 + 4 + 24 floats of 4 bytes make 128, the most that setFragmentBytes accepts.
static_assert(sizeof(EffectConstants) == 128);

// A side in pixels: clamped in floating point before it becomes a whole number.
int pixelSide(double points, double scale)
{
    const double pixels = std::round(points * scale);
    // The negated comparison also turns NaN into 0. Large sides stop at one past Image::maxSide,
    // which still fails run's size check. Example: 100.3 points at scale 2 give 200.6 and so 201
    // pixels.
    if (!(pixels >= 1))
        return 0;
    return int(std::min(pixels, double(Image::maxSide) + 1));
}

// Rounds up, so the margin covers the whole offset: 2.1 points at scale 2 give 4.2 and so 5
// pixels. Zero, negative and NaN offsets give no margin.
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

// Gives the whole pixels that run adds on both sides of the layer; effects of another kind than
// layer get zero.
Size GPUShaderEffectRenderer::marginPixels(const GPUShaderEffect& effect, double scale)
{
    if (effect.kind != GPUShaderEffect::Kind::layer)
        return {};
    return { double(marginSide(effect.maximumSampleOffset.width, scale)), double(marginSide(effect.maximumSampleOffset.height, scale)) };
}

ErrorOr<std::shared_ptr<GPURenderPipeline>> GPUShaderEffectRenderer::pipeline(const GPUFunction& function)
{
    // The key is the function's name alone, so a name must stand for the same code as long as this
    // renderer lives.
    if (auto found = m_pipelines.find(function.name()); found != m_pipelines.end())
        return found->second;
    GPURenderPipelineDescriptor descriptor;
    descriptor.vertexFunction = fullScreenTriangle();
    descriptor.fragmentFunction = function;
    descriptor.colorAttachment.pixelFormat = outputPixelFormat;
    auto made = GPURenderPipeline::make(m_device, descriptor);
    if (made)
        m_pipelines.emplace(function.name(), *made);
    return made;
}

// Keeps each texture paired with a buffer of width * height * 4 bytes, remade together when the
// size changes: 201 by 100 pixels need 80400 bytes.
bool GPUShaderEffectRenderer::prepareTargets(int layerWidth, int layerHeight, int width, int height)
{
    if (!m_output || m_output->width() != width || m_output->height() != height) {
        GPUTextureDescriptor output;
        output.pixelFormat = outputPixelFormat;
        output.width = width;
        output.height = height;
        output.usage = GPUTextureUsage::renderTarget | GPUTextureUsage::copySource;
        m_output = m_device->makeTexture(output);
        m_readBack = m_output ? m_device->makeBuffer(std::size_t(width) * std::size_t(height) * 4) : nullptr;
    }
    if (!m_layer || m_layer->width() != layerWidth || m_layer->height() != layerHeight) {
        GPUTextureDescriptor layer;
        layer.pixelFormat = layerPixelFormat;
        layer.width = layerWidth;
        layer.height = layerHeight;
        layer.usage = GPUTextureUsage::sampled;
        m_layer = m_device->makeTexture(layer);
        m_upload = m_layer ? m_device->makeBuffer(std::size_t(layerWidth) * std::size_t(layerHeight) * 4) : nullptr;
    }
    if (m_output && m_readBack && m_layer && m_upload)
        return true;
    // All four are dropped because the size tests above look at the textures alone: a kept texture
    // of the right size would hide its missing buffer on the next call.
    m_output.reset();
    m_readBack.reset();
    m_layer.reset();
    m_upload.reset();
    return false;
}

ErrorOr<Image> GPUShaderEffectRenderer::render(const GPUShaderEffect& effect, Size size, double scale, const DrawFunction& draw, double layerScale)
{
    auto made = run(effect, size, scale, draw, layerScale);
    if (!made)
        return made.error();
    const auto [width, height] = *made;
    const auto* bytes = static_cast<const std::uint8_t*>(m_readBack->contents());
    std::vector<std::uint8_t> pixels(bytes, bytes + std::size_t(width) * std::size_t(height) * 4);
    // A read-back pixel 10 20 30 255 becomes 30 20 10 255; green and alpha stay in place.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) // red first in an image
        std::swap(pixels[i], pixels[i + 2]);
    // The point size is taken back from whole pixels, so 201 pixels at scale 2 are 100.5 points.
    auto image = Image::make(width, height, std::move(pixels), { width / scale, height / scale });
    if (!image)
        return effectError("The effect's image could not be made.");
    return *image;
}

ErrorOrSuccess GPUShaderEffectRenderer::draw(const GPUShaderEffect& effect, Size size, double scale, const DrawFunction& draw,
    GraphicsContext& context, const Rect& dest, double layerScale)
{
    // m_result is kept as the target, so repeated draws of one size and scale reuse its bitmap.
    auto made = renderInto(effect, size, scale, draw, m_result, layerScale);
    if (!made)
        return made.error();
    context.drawBitmap(*m_result, dest);
    return Success {};
}

ErrorOrSuccess GPUShaderEffectRenderer::renderInto(const GPUShaderEffect& effect, Size size, double scale, const DrawFunction& draw,
    std::unique_ptr<BitmapContext>& target, double layerScale)
{
    auto made = run(effect, size, scale, draw, layerScale);
    if (!made)
        return made.error();
    const auto [width, height] = *made;
    if (!target || target->pixelWidth() != width || target->pixelHeight() != height || target->backingScale() != scale)
        target = BitmapContext::make(width, height, scale);
    const std::size_t rowBytes = std::size_t(width) * 4;
    if (!target || !target->replacePremultipliedPixels(m_readBack->contents(), m_readBack->length(), rowBytes))
        return effectError("The effect's picture could not be allocated.");
    return Success {};
}

ErrorOr<std::pair<int, int>> GPUShaderEffectRenderer::run(const GPUShaderEffect& effect, Size size, double scale, const DrawFunction& draw,
    double layerScale)
{
    if (!(scale > 0) || !std::isfinite(scale))
        return effectError("The display scale is not a positive number.");
    // An unusable layer scale falls back to the display scale rather than failing.
    if (!(layerScale > 0) || !std::isfinite(layerScale))
        layerScale = scale;
    if (effect.function.stage() != GPUShaderStage::fragment)
        return effectError("The effect " + effect.function.name() + " is not a fragment function.");
    if (effect.arguments.size() > GPUShaderEffect::maximumArguments)
        return effectError("The effect " + effect.function.name() + " has more arguments than fit.");
    const int width = pixelSide(size.width, scale);
    const int height = pixelSide(size.height, scale);
    // The drawn view: the view and its margin (points) at the layer's scale.
    const Size margin = marginPixels(effect, layerScale);
    // The layer may have a lower scale than the output, so the view's part is kept to at least one
    // pixel. Example: 100.3 points at layer scale 2 with a margin of 5 pixels give 201 + 10 = 211.
    const std::int64_t layerWidth = std::max(std::int64_t(pixelSide(size.width, layerScale)), std::int64_t(1)) + 2 * std::int64_t(margin.width);
    const std::int64_t layerHeight = std::max(std::int64_t(pixelSide(size.height, layerScale)), std::int64_t(1)) + 2 * std::int64_t(margin.height);
    const std::int64_t side = std::min<std::int64_t>(m_device->maximumTextureSide(), Image::maxSide);
    // Output and layer are checked apart, since margin and scale can make one too large while the
    // other fits. This has to come before the casts to int and the allocations below.
    if (width < 1 || height < 1 || width > side || height > side || layerWidth > side || layerHeight > side
        || !Image::sizeIsAllowed(layerWidth, layerHeight) || !Image::sizeIsAllowed(width, height))
        return effectError("The view is empty or too large for an effect.");

    auto made = pipeline(effect.function);
    if (!made)
        return made.error();
    auto bitmap = BitmapContext::make(int(layerWidth), int(layerHeight), layerScale);
    if (!bitmap)
        return effectError("The view's image could not be allocated.");
    {
        GraphicsStateSaver saved(*bitmap);
        // Moves the origin inside the margin, turning its pixels back into points. In the example
        // above, the stretch that follows is 201 / 200.6, about 1.002.
        bitmap->translate(margin.width / layerScale, margin.height / layerScale);
        // The drawn view fills the layer's pixels: stretched by the rounding
        // of its sides to whole pixels, never cut.
        bitmap->scale((double(layerWidth) - 2 * margin.width) / (size.width * layerScale),
            (double(layerHeight) - 2 * margin.height) / (size.height * layerScale));
        // An empty draw function is skipped and the effect runs over the bitmap as it was made.
        if (draw)
            draw(*bitmap);
    }
    if (!prepareTargets(int(layerWidth), int(layerHeight), width, height))
        return effectError("The effect's textures could not be made.");
    // The drawing's rows go up as they are: premultiplied, blue first.
    const auto drawn = bitmap->premultipliedPixels();
    auto* upload = static_cast<std::uint8_t*>(m_upload->contents());
    const std::size_t rowBytes = std::size_t(drawn.width) * 4;
    for (int y = 0; y < drawn.height; ++y)
        std::memcpy(upload + std::size_t(y) * rowBytes, drawn.row(y), rowBytes);

    EffectConstants constants;
    // Points of the view per pixel of the drawn view, along each side.
    const double pointsAcross = size.width / (double(layerWidth) - 2 * margin.width);
    const double pointsDown = size.height / (double(layerHeight) - 2 * margin.height);
    // For the 211-pixel layer, 100.3 / 201 is about 0.499 points per pixel, so the margin is about
    // 2.495 points and the layer about 105.29 points wide.
    constants.placement[0] = float(margin.width * pointsAcross);
    constants.placement[1] = float(margin.height * pointsDown);
    constants.placement[2] = float(double(layerWidth) * pointsAcross);
    constants.placement[3] = float(double(layerHeight) * pointsDown);
    constants.view[0] = float(scale);
    // Taken from the rounded output side, so that it matches gl_FragCoord.xy / scale at the far
    // edge.
    constants.view[1] = float(width / scale);
    constants.view[2] = float(height / scale);
    // The count was checked at the start, so the copy fits, and slots without an argument keep
    // their zero.
    std::copy(effect.arguments.begin(), effect.arguments.end(), constants.arguments);

    auto commandBuffer = m_queue->makeCommandBuffer();
    if (!commandBuffer)
        return effectError("The effect's command buffer could not be made.");
    GPURenderPassDescriptor pass;
    pass.texture = m_output;
    pass.loadAction = GPULoadAction::clear;
    pass.clearColor = { 0, 0, 0, 0 };
    // Recorded before the pass, so the layer's pixels are in place when the fragment function
    // samples them.
    commandBuffer->copyBufferToTexture(m_upload, m_layer);
    auto encoder = GPURenderEncoder::make(commandBuffer, pass);
    if (!encoder)
        return effectError("The effect's render encoder could not be made.");
    encoder->setRenderPipeline(*made);
    encoder->setFragmentBytes(&constants, sizeof constants);
    encoder->setFragmentTexture(m_layer, 0);
    encoder->setFragmentSamplerState(m_sampler, 0);
    // No vertex buffer is set, so the vertex function has to place its three corners without one.
    encoder->drawPrimitives(GPUPrimitiveType::triangle, 0, 3);
    // The pass is recorded at this point, so it has to come before the copy out of m_output.
    encoder->endEncoding();
    commandBuffer->copyTextureToBuffer(m_output, m_readBack);
    commandBuffer->commit();
    // The callers read m_readBack as soon as run returns, so the GPU's copy into it has to be
    // finished by then.
    commandBuffer->waitUntilCompleted();
    if (commandBuffer->status() != GPUCommandBuffer::Status::completed) {
        const auto error = commandBuffer->error();
        return error ? *error : effectError("The effect's GPU work failed.");
    }
    return std::pair { width, height };
}

} // namespace platform
