/*
 * Draws the rainbow rays as triangles on the GPU and returns the picture as an ordinary image.
 * make() checks the device and prepares what lasts for the renderer's life: queue, shader
 * functions, first pipeline and vertex buffer. For a frame, raster() works out which whole pixels
 * the rectangle covers, and image() takes that result, draws into a multisampled texture, resolves
 * it, copies it to a buffer and waits for the GPU. Because of that wait, one vertex buffer and one
 * read-back buffer can serve every frame. Textures are kept until the size or sample count changes
 * or releaseTargets() is called.
 */
#include "Beamfan/RainbowBeamfanMetal.h"

#include "Beamfan/RainbowBeamfanCompiler.h"
#include "Beamfan/RainbowBeamfanPalette.h"
#include "Platform/GPU/GPUBuffer.h"
#include "Platform/GPU/GPUCommandBuffer.h"
#include "Platform/GPU/GPUCommandQueue.h"
#include "Platform/GPU/GPUDevice.h"
#include "Platform/GPU/GPURenderEncoder.h"
#include "Platform/GPU/GPURenderPipeline.h"
#include "Platform/GPU/GPUTexture.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <array>
#include <cmath>
#include <cstring>

namespace hv {

namespace {

// The renderer's shader functions, compiled from source when it is made.
// Vertices are pulled from buffer 0 by index: a 32-byte record of the clip
// position (two floats, then two of padding) and the colour, not premultiplied.
struct ShaderSource {
    // The name goes to the compiler and is later compared with the name of the compiled function,
    // so make() has to look up the same spelling.
    const char* name;
    platform::GPUShaderStage stage;
    const char* text;
};

constexpr std::array<ShaderSource, 2> shaderSource { {
    { "rainbowBeamfanVertex", platform::GPUShaderStage::vertex, R"(#version 450
struct Vertex { vec2 position; vec4 color; };
layout(std430, binding = 8) readonly buffer Vertices { Vertex vertices[]; };
layout(location = 0) out vec4 interpolatedColor;
void main()
{
    gl_Position = vec4(vertices[gl_VertexIndex].position, 0.0, 1.0);
    interpolatedColor = vertices[gl_VertexIndex].color;
}
)" },
    { "rainbowBeamfanFragment", platform::GPUShaderStage::fragment, R"(#version 450
layout(location = 0) in vec4 interpolatedColor;
layout(location = 0) out vec4 color;
void main() { color = interpolatedColor; }
)" },
} };

// Indexed by the value of Failure, so the order here must follow the enumeration.
constexpr const char* failureDescriptions[] = {
    "There is no GPU device.",
    "The GPU does not support the antialiasing sample count.",
    "No GPU command queue could be made.",
    "A shader function is missing from the compiled library.",
    "The GPU textures or buffers could not be made.",
    "No GPU command buffer or encoder could be made.",
    "The GPU work did not complete.",
    "The rendered pixels could not be made into an image.",
};

constexpr platform::GPUPixelFormat targetFormat = platform::GPUPixelFormat::rgba8Unorm;

bool finite(const platform::AffineTransform& m)
{
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) && std::isfinite(m.tx) && std::isfinite(m.ty);
}

// Sample counts a renderer may draw with, largest first. Never fewer than
// four: with one sample the rays' edges would show as stairs.
constexpr std::array<int, 2> sampleSteps { 8, 4 };

// Four bytes a pixel for each sample plus four for the resolved one: 1920 by 1080 takes 74,649,600
// bytes with 8 samples and 41,472,000 with 4. Widening before the multiplication keeps the product
// out of int range limits.
std::uint64_t targetBytes(const RainbowBeamfanMetal::Raster& raster, int samples)
{
    const std::uint64_t pixels = std::uint64_t(raster.width) * std::uint64_t(raster.height);
    // The multisample texture and the resolve target.
    return pixels * 4 * (std::uint64_t(samples) + 1);
}

} // namespace

platform::Error RainbowBeamfanMetal::error(Failure failure)
{
    // The same number serves as the error code and as the index of its description.
    const auto code = static_cast<std::size_t>(failure);
    return { errorDomain, static_cast<std::int64_t>(code), failureDescriptions[code] };
}

platform::ErrorOr<std::unique_ptr<RainbowBeamfanMetal>> RainbowBeamfanMetal::make()
{
    return make(platform::GPUDevice::systemDefault());
}

platform::ErrorOr<std::unique_ptr<RainbowBeamfanMetal>> RainbowBeamfanMetal::make(std::shared_ptr<platform::GPUDevice> device, int preferredSampleCount)
{
    if (!device)
        return error(Failure::device);
    std::unique_ptr<RainbowBeamfanMetal> renderer(new RainbowBeamfanMetal);
    // Set first, because the pipeline is made from m_device and the destructor waits on it even
    // when a later step fails.
    renderer->m_device = device;

    // Eight samples when they are preferred and offered, else four; a
    // device without four draws no rays at all rather than jagged ones.
    const bool eight = preferredSampleCount == 8 && platform::GPURenderPipeline::deviceSupportsSampleCount(*device, 8, targetFormat);
    // Any preference other than 8 means 4.
    const int chosen = eight ? 8 : 4;
    if (!eight && !platform::GPURenderPipeline::deviceSupportsSampleCount(*device, chosen, targetFormat))
        return error(Failure::antialiasing);
    renderer->m_sampleCount = chosen;
    renderer->m_multisampleStorage = StorageMode::privateStorage;

    renderer->m_queue = device->makeCommandQueue();
    if (!renderer->m_queue)
        return error(Failure::queue);

    std::vector<platform::GPUFunction> library;
    for (const ShaderSource& source : shaderSource) {
        // A compiler error is passed on unchanged, so the caller sees its own domain and text;
        // Failure::shader is only for a function that cannot be found by name.
        auto compiled = RainbowBeamfanCompiler::compile(source.text, source.name, source.stage);
        if (!compiled)
            return compiled.error();
        library.push_back(*compiled);
    }
    auto lookUp = [&library](const char* name) -> std::shared_ptr<platform::GPUFunction> {
        for (const auto& function : library) {
            // The match is copied to shared ownership, because the library vector ends with
            // make().
            if (function.name() == name)
                return std::make_shared<platform::GPUFunction>(function);
        }
        return nullptr;
    };
    renderer->m_vertexFunction = lookUp("rainbowBeamfanVertex");
    renderer->m_fragmentFunction = lookUp("rainbowBeamfanFragment");
    if (!renderer->m_vertexFunction || !renderer->m_fragmentFunction)
        return error(Failure::shader);

    // The functions must be set by now, since pipelineFor dereferences them. Building the pipeline
    // here reports an unusable one at creation, and the cache hands the same one to image() later.
    auto pipeline = renderer->pipelineFor(chosen);
    if (!pipeline)
        return pipeline.error();
    renderer->m_pipeline = *pipeline;

    // Allocated once at a fixed length; image() turns away more than maximumRays before anything
    // is written into it.
    renderer->m_vertices = device->makeBuffer(vertexBufferLength);
    if (!renderer->m_vertices)
        return error(Failure::allocation);
    return renderer;
}

RainbowBeamfanMetal::~RainbowBeamfanMetal()
{
    // Every frame waits for its own work; this only makes sure nothing the
    // renderer made is still in use when it goes.
    if (m_device)
        m_device->waitUntilIdle();
}

platform::ErrorOr<std::shared_ptr<platform::GPURenderPipeline>> RainbowBeamfanMetal::pipelineFor(int samples)
{
    // A pipeline is tied to its sample count, so one is kept for each count that has been used.
    if (auto found = m_pipelines.find(samples); found != m_pipelines.end())
        return found->second;
    platform::GPURenderPipelineDescriptor descriptor;
    descriptor.vertexFunction = *m_vertexFunction;
    descriptor.fragmentFunction = *m_fragmentFunction;
    descriptor.rasterSampleCount = samples;
    auto& attachment = descriptor.colorAttachment;
    attachment.pixelFormat = targetFormat;
    // Colours arrive without premultiplied alpha, so the source is scaled by its alpha here: red
    // at alpha 0.25 over black gives 0.25. The alpha channel uses a factor of one instead, so over
    // the opaque clear colour it stays a + (1 − a) = 1.
    attachment.blendingEnabled = true;
    attachment.sourceRGBBlendFactor = platform::GPUBlendFactor::sourceAlpha;
    attachment.destinationRGBBlendFactor = platform::GPUBlendFactor::oneMinusSourceAlpha;
    attachment.rgbBlendOperation = platform::GPUBlendOperation::add;
    attachment.sourceAlphaBlendFactor = platform::GPUBlendFactor::one;
    attachment.destinationAlphaBlendFactor = platform::GPUBlendFactor::oneMinusSourceAlpha;
    attachment.alphaBlendOperation = platform::GPUBlendOperation::add;
    auto made = platform::GPURenderPipeline::make(m_device, descriptor);
    // Only a success is remembered; after a failure the next call tries again.
    if (made)
        m_pipelines.emplace(samples, *made);
    return made;
}

std::optional<RainbowBeamfanMetal::Raster> RainbowBeamfanMetal::raster(platform::Rect in, const platform::GraphicsContext& context)
{
    const double scale = context.backingScale();
    // Written as a negation of the wanted range, as in the tests below, so that zero and negative
    // scales both give no raster.
    if (!std::isfinite(scale) || !(scale > 0))
        return std::nullopt;
    // User space to device pixels (y up).
    const platform::AffineTransform matrix = context.currentTransform().concatenated(platform::AffineTransform::makeScale(scale, scale));
    if (!std::isfinite(in.origin.x) || !std::isfinite(in.origin.y) || !std::isfinite(in.width()) || !std::isfinite(in.height()) || !finite(matrix))
        return std::nullopt;
    if (!(in.width() > 0) || !(in.height() > 0) || in.width() > RainbowBeamfan::largestSide || in.height() > RainbowBeamfan::largestSide)
        return std::nullopt;
    // Only scaling, mirroring and shifting keep the rectangle aligned with the pixel grid. A zero
    // scale would also leave the matrix without an inverse.
    if (matrix.b != 0 || matrix.c != 0 || matrix.a == 0 || matrix.d == 0)
        return std::nullopt;

    const platform::Rect mapped = matrix.apply(in);
    // Rounded outward so that partly covered edge pixels are included: 10.4 to 110.2 becomes 10 to
    // 111, which is 101 pixels.
    const double minX = std::floor(mapped.minX());
    const double minY = std::floor(mapped.minY());
    const double maxX = std::ceil(mapped.maxX());
    const double maxY = std::ceil(mapped.maxY());
    const double width = maxX - minX;
    const double height = maxY - minY;
    // Checked as doubles, before the conversion to int, so that a huge size cannot overflow.
    if (!(width >= smallestRasterSide && width <= largestRasterSide && height >= smallestRasterSide && height <= largestRasterSide)
        || width * height > double(largestRasterPixels))
        return std::nullopt;
    const auto inverse = matrix.inverted();
    if (!inverse)
        return std::nullopt;
    Raster raster;
    // The rounded pixel box back in user space, a little larger than the input in most cases. At a
    // scale of 2 with no shift, pixels 10 to 111 are 5 to 55.5. writeVertices maps against these
    // bounds, so one pixel of the image falls on one device pixel.
    raster.bounds = inverse->apply(platform::Rect { minX, minY, width, height });
    raster.width = static_cast<int>(width);
    raster.height = static_cast<int>(height);
    return raster;
}

std::optional<int> RainbowBeamfanMetal::samplesFor(const Raster& raster) const
{
    // A large raster can drop from 8 samples to 4 to stay within the memory limit. When neither
    // count fits there is no answer, and image() reports an allocation failure.
    for (const int samples : sampleSteps) {
        if (samples > m_sampleCount)
            continue;
        if (!platform::GPURenderPipeline::deviceSupportsSampleCount(*m_device, samples, targetFormat))
            continue;
        if (targetBytes(raster, samples) <= targetMemoryLimit)
            return samples;
    }
    return std::nullopt;
}

void RainbowBeamfanMetal::releaseTargets()
{
    m_target.reset();
    m_multisample.reset();
    m_readBack.reset();
    // No usable count is zero, so the cleared value cannot match a later request.
    m_targetSamples = 0;
}

platform::ErrorOr<platform::Success> RainbowBeamfanMetal::prepareTargets(const Raster& raster, int samples)
{
    // Only size and sample count matter; a raster that merely moved keeps its textures.
    if (m_target && m_target->width() == raster.width && m_target->height() == raster.height && m_targetSamples == samples)
        return platform::Success {};
    // The old textures go before the new ones are made, so that the renderer does not hold both
    // sets at once.
    releaseTargets();
    if (raster.width < 1 || raster.height < 1 || targetBytes(raster, samples) > targetMemoryLimit)
        return error(Failure::allocation);
    platform::GPUTextureDescriptor descriptor;
    descriptor.pixelFormat = targetFormat;
    descriptor.width = raster.width;
    descriptor.height = raster.height;
    // The resolved texture is read by the copy at the end of a frame; the multisampled one is only
    // drawn into. The descriptor is reused, so the resolved texture has to be made before the
    // sample count is set.
    descriptor.usage = platform::GPUTextureUsage::renderTarget | platform::GPUTextureUsage::copySource;
    auto target = m_device->makeTexture(descriptor);
    std::shared_ptr<platform::GPUTexture> multisample;
    if (target) {
        descriptor.usage = platform::GPUTextureUsage::renderTarget;
        descriptor.sampleCount = samples;
        multisample = m_device->makeTexture(descriptor);
    }
    // Four bytes for each pixel, with no padding between rows, which is the layout image() reads.
    auto readBack = multisample ? m_device->makeBuffer(std::size_t(raster.width) * std::size_t(raster.height) * 4) : nullptr;
    // The members are assigned only when all three exist, so a failure leaves no partial set
    // behind.
    if (!target || !multisample || !readBack)
        return error(Failure::allocation);
    m_target = std::move(target);
    m_multisample = std::move(multisample);
    m_readBack = std::move(readBack);
    m_targetSamples = samples;
    ++m_targetAllocationCount;
    return platform::Success {};
}

std::size_t RainbowBeamfanMetal::writeVertices(const std::vector<RainbowBeamfanRay>& rays, const Raster& raster) const
{
    // Written straight into the memory the GPU reads. The caller must have checked the ray count,
    // and the previous frame's work must have ended. A ray takes at most 9 vertices: three wedges
    // of three corners.
    auto* out = static_cast<float*>(m_vertices->contents());
    std::size_t count = 0;
    const platform::Rect& b = raster.bounds;
    auto wedge = [&](const RainbowBeamfanRay& ray, double multiplier, const platform::Color& colour, double alpha) {
        // A ray of zero length adds no corners at all, so the count stays a multiple of three and
        // later triangles are not shifted.
        for (const platform::Point& p : ray.wedge(multiplier)) {
            float* v = out + count * (vertexStride / sizeof(float));
            // The left edge of the bounds becomes −1 and the right edge 1: with bounds from 5 to
            // 55.5, the middle at 30.25 gives 0.
            v[0] = static_cast<float>(2 * (p.x - b.minX()) / b.width() - 1);
            // Clip space points down here: the top of the bounds is row 0.
            v[1] = static_cast<float>(1 - 2 * (p.y - b.minY()) / b.height());
            // The shader's layout aligns the colour to 16 bytes, so these two floats fill the gap
            // after the position.
            v[2] = 0;
            v[3] = 0;
            v[4] = static_cast<float>(colour.red());
            v[5] = static_cast<float>(colour.green());
            v[6] = static_cast<float>(colour.blue());
            v[7] = static_cast<float>(alpha);
            ++count;
        }
    };
    for (const RainbowBeamfanRay& ray : rays) {
        const platform::Color colour = platform::Color::fromHSB(RainbowBeamfanPalette::wrap(ray.hue), ray.saturation, ray.brightness, 1);
        // Everything goes out in one draw call, and triangles blend in the order of their
        // vertices, so the wide glows have to be written before the core. Without glow they are
        // left out, which saves six vertices.
        if (ray.glow > 0) {
            const double s = ray.alpha * ray.glow;
            wedge(ray, 7, colour, s * 0.09);
            wedge(ray, 3, colour, s * 0.17);
        }
        wedge(ray, 1, colour, ray.alpha);
    }
    return count;
}

platform::ErrorOr<platform::Image> RainbowBeamfanMetal::image(const std::vector<RainbowBeamfanRay>& rays, const Raster& raster)
{
    // This limit is what keeps writeVertices inside its buffer.
    if (rays.size() > maximumRays)
        return error(Failure::allocation);
    const auto samples = samplesFor(raster);
    if (!samples)
        return error(Failure::allocation);
    // The pipeline and the multisampled texture must agree on the sample count, so both are asked
    // for with the count chosen for this raster.
    auto pipeline = pipelineFor(*samples);
    if (!pipeline)
        return pipeline.error();
    if (auto prepared = prepareTargets(raster, *samples); !prepared)
        return prepared.error();

    // Nothing submitted earlier is still reading the buffer, because each call waits for its own
    // work below.
    const std::size_t vertexCount = writeVertices(rays, raster);

    platform::GPURenderPassDescriptor pass;
    // Drawing goes to the multisampled texture, and the end of the pass averages it into m_target,
    // the one that is copied out.
    pass.texture = m_multisample;
    pass.resolveTexture = m_target;
    pass.loadAction = platform::GPULoadAction::clear;
    pass.storeAction = platform::GPUStoreAction::multisampleResolve;
    pass.clearColor = { 0, 0, 0, 1 };
    auto commandBuffer = m_queue->makeCommandBuffer();
    auto encoder = commandBuffer ? platform::GPURenderEncoder::make(commandBuffer, pass) : nullptr;
    if (!encoder)
        return error(Failure::command);
    // With no rays the pass still runs, and its clear gives a plain black picture.
    if (vertexCount > 0) {
        encoder->setRenderPipeline(*pipeline);
        encoder->setVertexBuffer(m_vertices, 0, 0);
        encoder->drawPrimitives(platform::GPUPrimitiveType::triangle, 0, static_cast<std::uint32_t>(vertexCount));
    }
    encoder->endEncoding();
    // Recorded after the pass has ended, so that it copies the resolved pixels, and before the
    // commit, after which nothing more can be added.
    commandBuffer->copyTextureToBuffer(m_target, m_readBack);
    commandBuffer->commit();
    // The read-back buffer holds this frame only once the GPU has finished.
    commandBuffer->waitUntilCompleted();
    if (commandBuffer->status() != platform::GPUCommandBuffer::Status::completed) {
        // The command buffer's own error says more than the general one, so it is preferred when
        // there is one.
        if (auto own = commandBuffer->error())
            return *own;
        return error(Failure::completion);
    }

    // The alpha byte is ignored: the picture is opaque.
    const std::size_t pixels = std::size_t(raster.width) * std::size_t(raster.height);
    // The image gets its own bytes, since the next frame overwrites the read-back buffer.
    std::vector<std::uint8_t> bytes(pixels * 4);
    const auto* source = static_cast<const std::uint8_t*>(m_readBack->contents());
    std::memcpy(bytes.data(), source, bytes.size());
    for (std::size_t i = 3; i < bytes.size(); i += 4)
        bytes[i] = 255;
    auto made = platform::Image::make(raster.width, raster.height, std::move(bytes));
    if (!made)
        return error(Failure::image);
    return *made;
}

} // namespace hv
