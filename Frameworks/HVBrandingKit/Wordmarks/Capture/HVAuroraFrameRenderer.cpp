/*
 * Renders single frames of the animated logo by running a compute kernel over a scaled copy of the
 * ice artwork. make() does the lasting work once: it scales the artwork, uploads it and builds the
 * pipeline. For a given time, frame() works out a strength; zero uses the artwork's own pixels,
 * and any other value goes through render(), which waits for the GPU. Unless the artwork itself is
 * the answer, bordered() copies the pixels into a new image. Rendered frames share one output
 * buffer, so calls on one renderer must not overlap.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraFrameRenderer.h"

#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraCaptureError.h"
#include "Platform/GPU/GPUBuffer.h"
#include "Platform/GPU/GPUCommandBuffer.h"
#include "Platform/GPU/GPUCommandQueue.h"
#include "Platform/GPU/GPUComputeEncoder.h"
#include "Platform/GPU/GPUComputePipeline.h"
#include "Platform/GPU/GPUDevice.h"
#include "Platform/GPU/GPUShaderLibrary.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ImageIO.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace hv {

namespace {

platform::Error failure(const char* message)
{
    return HVAuroraCaptureError { message }.error();
}

// The kernel's constants, as push constants: the picture's size, then the
// phase angle and the amount.
struct KernelConstants {
    // The order and types of these fields are what the kernel reads, so a change here needs the
    // same change in the shader.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float phase = 0;
    float amount = 0;
};
// render() sends the struct as raw bytes; four 4-byte fields leave no room for padding.
static_assert(sizeof(KernelConstants) == 16);

// The artwork, refused before its pixels are allocated when its file or its
// declared pixel size is beyond the caps.
platform::ErrorOr<platform::Image> readArtwork(const std::string& path)
{
    // A missing file, one that is too large and one that cannot be decoded all end in the same
    // message; the reader's own error is not passed on.
    auto bytes = platform::ImageIO::readFileBounded(path, HVAuroraFrameRenderer::maximumArtworkFileBytes);
    if (!bytes)
        return failure(HVAuroraCaptureError::wordmarkUnreadable);
    const platform::ImageSizeLimit limit { HVAuroraFrameRenderer::maximumArtworkSide, HVAuroraFrameRenderer::maximumArtworkSide };
    auto image = platform::ImageIO::decode(*bytes, limit);
    if (!image)
        return failure(HVAuroraCaptureError::wordmarkUnreadable);
    return std::move(*image);
}

// The artwork's height at `width`, rounded half away from zero, at least 1;
// none above the cap. Both sides are at most maximumArtworkSide, so the
// product is exact.
std::optional<int> scaledHeight(const platform::Image& artwork, int width)
{
    // An artwork of 1000 by 250 at width 150 gives 250 × 150 / 1000 = 37.5, so 38 rows.
    const double height = std::round(double(artwork.pixelHeight()) * double(width) / double(artwork.pixelWidth()));
    // Written as a negated comparison so that a NaN is refused too, and done before the cast,
    // which is undefined for values an int cannot hold.
    if (!(height <= HVAuroraFrameRenderer::maximumHeight))
        return std::nullopt;
    // A very wide artwork can round to 0 rows, which would leave nothing to draw into.
    return std::max(1, static_cast<int>(height));
}

// The artwork drawn into the whole of a width × height picture.
platform::ErrorOr<platform::Image> drawWordmark(const platform::Image& artwork, int width, int height)
{
    auto context = platform::BitmapContext::make(width, height);
    if (!context)
        return failure(HVAuroraCaptureError::contextUnavailable);
    context->setInterpolationQuality(platform::InterpolationQuality::high);
    context->drawImage(artwork, context->bounds());
    auto ice = context->makeImage();
    // make() sizes the GPU buffers from this width and height and uploads that many bytes from the
    // image, so any other size is refused.
    if (ice.pixelWidth() != width || ice.pixelHeight() != height)
        return failure(HVAuroraCaptureError::deviceUnavailable);
    return ice;
}

// Width × height packed pixels drawn at (border, border) on a transparent
// picture `border` pixels larger on every side: whole pixels, so their rows
// are copied as they are.
platform::ErrorOr<platform::Image> bordered(const std::uint8_t* pixels, int width, int height, int border)
{
    // Added up in 64 bits, so a huge border reaches the size check as its true sum instead of
    // overflowing; only allowed sizes are narrowed to int below.
    const std::int64_t fullWidth = std::int64_t(width) + 2 * std::int64_t(border);
    const std::int64_t fullHeight = std::int64_t(height) + 2 * std::int64_t(border);
    if (border < 0 || !platform::Image::sizeIsAllowed(fullWidth, fullHeight))
        return failure(HVAuroraCaptureError::contextUnavailable);
    const std::size_t rowBytes = std::size_t(fullWidth) * 4;
    const std::size_t frameRowBytes = std::size_t(width) * 4;
    // Without a border the pixels are copied once as they are; with one the
    // picture is cleared for it first.
    std::vector<std::uint8_t> picture;
    if (border == 0) {
        picture.assign(pixels, pixels + frameRowBytes * std::size_t(height));
    } else {
        picture.assign(rowBytes * std::size_t(fullHeight), 0);
        // Row y of the frame goes to row y + border, `border` pixels in. With width 2 and border 1
        // a full row is 16 bytes, so the first pixel lands at byte 16 + 4 = 20.
        for (int y = 0; y < height; ++y)
            std::memcpy(picture.data() + (std::size_t(y) + std::size_t(border)) * rowBytes + std::size_t(border) * 4,
                pixels + std::size_t(y) * frameRowBytes, frameRowBytes);
    }
    auto image = platform::Image::make(int(fullWidth), int(fullHeight), std::move(picture));
    if (!image)
        return failure(border == 0 ? HVAuroraCaptureError::frameUnavailable : HVAuroraCaptureError::paddedFrameUnavailable);
    return std::move(*image);
}

} // namespace

HVAuroraFrameRenderer::HVAuroraFrameRenderer(platform::Image ice, HVAuroraCaptureConfiguration configuration)
    : m_ice(std::move(ice))
    , m_configuration(configuration)
{
}

HVAuroraFrameRenderer::~HVAuroraFrameRenderer() = default;

platform::ErrorOr<std::unique_ptr<HVAuroraFrameRenderer>> HVAuroraFrameRenderer::make(std::int64_t width,
    const HVAuroraCaptureConfiguration& configuration, std::optional<HVAuroraCaptureResources> resources)
{
    // Settled before the width is looked at, so missing resources are reported ahead of a bad
    // width.
    if (!resources) {
        auto bundled = HVAuroraCaptureResources::bundled();
        if (!bundled)
            return bundled.error();
        resources = std::move(*bundled);
    }
    // Checked while still 64 bits wide; the cast below would otherwise cut a large width down to a
    // different one.
    if (width < 1 || width > maximumWidth)
        return failure(HVAuroraCaptureError::wordmarkUnreadable);
    const int pixelWidth = static_cast<int>(width);
    auto artwork = readArtwork(resources->iceURL);
    if (!artwork)
        return artwork.error();
    const auto pixelHeight = scaledHeight(*artwork, pixelWidth);
    if (!pixelHeight)
        return failure(HVAuroraCaptureError::aspectTooTall);
    auto ice = drawWordmark(*artwork, pixelWidth, *pixelHeight);
    if (!ice)
        return ice.error();

    // A failure from here on destroys the partly filled renderer, so a caller only receives one
    // with its queue, buffers and pipeline in place.
    std::unique_ptr<HVAuroraFrameRenderer> renderer(new HVAuroraFrameRenderer(std::move(*ice), configuration));
    const std::size_t length = std::size_t(pixelWidth) * std::size_t(*pixelHeight) * 4;
    auto device = platform::GPUDevice::systemDefault();
    if (!device)
        return failure(HVAuroraCaptureError::deviceUnavailable);
    renderer->m_queue = device->makeCommandQueue();
    // The artwork is uploaded once, as it is the same for every frame; only the constants sent by
    // render() change.
    renderer->m_input = device->makeBuffer(length, renderer->m_ice.data());
    renderer->m_output = device->makeBuffer(length);
    // The kernel reads and writes both buffers as whole-word texels.
    if (!renderer->m_queue || !renderer->m_input || !renderer->m_output || !renderer->m_input->hasWordTexels()
        || !renderer->m_output->hasWordTexels())
        return failure(HVAuroraCaptureError::deviceUnavailable);

    auto library = device->makeLibrary(resources->libraryURL);
    if (!library)
        return library.error();
    const auto kernel = (*library)->function(kernelName);
    // A function of that name for another stage counts as missing, since a compute pipeline is
    // built from it below.
    if (!kernel || kernel->stage() != platform::GPUShaderStage::compute)
        return failure(HVAuroraCaptureError::kernelMissing);
    // The kernel carries the glass colour function compiled in from the same
    // source; the library must still hold the function the wordmark uses, or
    // the two would no longer be built together.
    if (!(*library)->function(glassFunctionName))
        return failure(HVAuroraCaptureError::glassFunctionMissing);
    auto pipeline = device->makeComputePipeline(*kernel);
    if (!pipeline)
        return pipeline.error();
    renderer->m_pipeline = std::move(*pipeline);
    return renderer;
}

double HVAuroraFrameRenderer::amount(double t, const HVAuroraLoopTimeline& timeline, const HVAuroraCaptureConfiguration& configuration)
{
    // The timeline's intensity scales the configured colour: 0.5 at 85 percent gives 0.425.
    return timeline.intensity(t) * configuration.colorPercent() / 100;
}

double HVAuroraFrameRenderer::phaseAngle(double t, const HVAuroraLoopTimeline& timeline, const HVAuroraCaptureConfiguration& configuration)
{
    // Colour time starts when the opening hold ends and stays 0 during it, so the cycle begins at
    // angle 0. A time that is not finite also gives 0.
    const double colorTime = std::isfinite(t) ? std::max(timeline.position(t) - HVAuroraLoopTimeline::holdSeconds, 0.0) : 0.0;
    const double cycle = configuration.cycleSeconds();
    // The remainder keeps the angle below a full turn. With a 7 second cycle, a colour time of
    // 8.75 leaves 1.75, a quarter of the cycle, so π/2.
    return std::fmod(colorTime, cycle) / cycle * 2 * std::numbers::pi;
}

platform::GPUSize HVAuroraFrameRenderer::threadsPerThreadgroup() const
{
    // At least 1, because the next line divides by it.
    const std::uint32_t width = std::max(1u, m_pipeline->threadExecutionWidth());
    // An execution width of 32 with 512 threads allowed gives 16 rows, limited to 8; with 64
    // allowed it gives 2. A total below the width still gives 1.
    const std::uint32_t height = std::clamp(m_pipeline->maxTotalThreadsPerThreadgroup() / width, 1u, 8u);
    return { width, height, 1 };
}

platform::ErrorOr<platform::Image> HVAuroraFrameRenderer::frame(double t, const HVAuroraLoopTimeline& timeline)
{
    return frame(t, timeline, 0);
}

platform::ErrorOr<platform::Image> HVAuroraFrameRenderer::frame(double t, const HVAuroraLoopTimeline& timeline, int border)
{
    const double strength = amount(t, timeline, m_configuration);
    // At zero strength the GPU is not needed: without a border the stored artwork is returned, and
    // with one its pixels are framed below.
    if (strength == 0 && border == 0)
        return m_ice;
    const std::uint8_t* pixels = m_ice.data();
    if (strength != 0) {
        auto rendered = render(t, timeline, strength);
        if (!rendered)
            return rendered.error();
        // This points into the shared output buffer, which the next render() overwrites;
        // bordered() copies the pixels before that can happen.
        pixels = *rendered;
    }
    return bordered(pixels, m_ice.pixelWidth(), m_ice.pixelHeight(), border);
}

platform::ErrorOr<const std::uint8_t*> HVAuroraFrameRenderer::render(double t, const HVAuroraLoopTimeline& timeline, double strength)
{
    auto commandBuffer = m_queue->makeCommandBuffer();
    auto encoder = commandBuffer ? commandBuffer->makeComputeEncoder() : nullptr;
    if (!encoder)
        return failure(HVAuroraCaptureError::commandUnavailable);
    const KernelConstants constants { std::uint32_t(m_ice.pixelWidth()), std::uint32_t(m_ice.pixelHeight()),
        float(phaseAngle(t, timeline, m_configuration)), float(strength) };
    encoder->setComputePipeline(m_pipeline);
    // Slot 0 is the artwork and slot 1 the result; the numbers must match the kernel's buffer
    // arguments.
    encoder->setBuffer(m_input, 0, 0);
    encoder->setBuffer(m_output, 0, 1);
    encoder->setBytes(&constants, sizeof constants);
    // One thread for each pixel; the threadgroup size only divides the work and does not change
    // the area covered.
    encoder->dispatchThreads({ constants.width, constants.height, 1 }, threadsPerThreadgroup());
    encoder->endEncoding();
    // Recorded after the kernel's work and before the commit, so that the CPU sees the finished
    // pixels when it reads the buffer below.
    commandBuffer->makeWritesVisibleToHost();
    commandBuffer->commit();
    // Blocks the calling thread until the GPU is done, as the status and the pixels are read
    // straight afterwards.
    commandBuffer->waitUntilCompleted();
    if (commandBuffer->status() != platform::GPUCommandBuffer::Status::completed) {
        // The GPU's own error is preferred because it says more; the fixed message stands in when
        // there is none.
        if (auto error = commandBuffer->error())
            return *error;
        return failure(HVAuroraCaptureError::renderingFailed);
    }
    const auto* bytes = static_cast<const std::uint8_t*>(m_output->contents());
    // bordered() reads width × height × 4 bytes from this pointer without knowing the buffer's
    // length, so the sizes must agree here.
    if (!bytes || m_output->length() != m_ice.pixels().size())
        return failure(HVAuroraCaptureError::frameUnavailable);
    return bytes;
}

} // namespace hv
