/*
 * Draws each frame with a GPU renderer when it can and with cairo otherwise, deciding afresh
 * within every draw() call. drawOnGPU() returns false only before it has drawn anything into the
 * context, so the cairo path can then paint the whole frame. The renderer is made at most once per
 * object: m_attempted set with m_renderer null is the lasting state in which the GPU is no longer
 * tried. The maker and the failure reporter are passed in, so either can be replaced without
 * touching the frame logic.
 */
#include "Beamfan/RainbowBeamfanSurface.h"

#include "HVBuildSettings.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Image.h"

#include <string>

namespace hv {

namespace {

const platform::Logger& renderingLogger()
{
    static const platform::Logger logger(std::string(build::CollectionIdentifierPrefix) + ".savers", "rendering");
    return logger;
}

// Log templates begin with the collection's identifier prefix, so they are
// assembled once from the build settings and kept for the process.
platform::LogFormat prefixedFormat(const std::string& text)
{
    return platform::LogFormat::trusted(text);
}

const std::string& liveRenderingFormat()
{
    // The %ld is filled by the integer argument that drawOnGPU() passes, so template and argument
    // list must change together.
    static const std::string text = std::string(build::CollectionIdentifierPrefix) + ".savers.Beamfan live rendering uses Metal with %ld antialiasing samples";
    return text;
}

const std::string& unavailableFormat()
{
    static const std::string text
        = std::string(build::CollectionIdentifierPrefix) + ".savers.Beamfan Rainbow Metal rendering unavailable; continuing with Quartz: %{private}s";
    return text;
}

} // namespace

RainbowBeamfanSurface::RendererMaker RainbowBeamfanSurface::defaultRendererMaker()
{
    return [] { return RainbowBeamfanMetal::make(); };
}

RainbowBeamfanSurface::FailureReporter RainbowBeamfanSurface::defaultFailureReporter()
{
    return [](const platform::Error& error) {
        renderingLogger().log(platform::LogLevel::Error, prefixedFormat(unavailableFormat()), { platform::LogArgument::privateText(error.description) });
    };
}

RainbowBeamfanSurface::RainbowBeamfanSurface(RendererMaker makeRenderer, FailureReporter reportFailure)
    : m_makeRenderer(std::move(makeRenderer))
    , m_reportFailure(std::move(reportFailure))
{
}

void RainbowBeamfanSurface::draw(platform::Rect in, double time, std::uint64_t seed, const RainbowBeamfanTuning& tuning, bool reducedMotion)
{
    // Cleared first, so a frame that falls back to cairo reads as not drawn on the GPU; only the
    // end of drawOnGPU() sets it.
    m_usingMetal = false;
    if (drawOnGPU(in, time, seed, tuning, reducedMotion)) {
        m_raster.release();
        return;
    }
    RainbowBeamfan::draw(in, time, seed, tuning, reducedMotion, m_raster);
}

bool RainbowBeamfanSurface::drawOnGPU(platform::Rect in, double time, std::uint64_t seed, const RainbowBeamfanTuning& tuning, bool reducedMotion)
{
    platform::GraphicsContext* context = platform::GraphicsContext::current();
    if (!context)
        return false;
    // The context and raster checks come before the attempt is recorded, so a frame without either
    // does not use up the single attempt.
    const auto raster = RainbowBeamfanMetal::raster(in, *context);
    if (!raster)
        return false;
    if (!m_attempted) {
        // Set before the maker runs, so a failed attempt is not repeated on the next frame.
        m_attempted = true;
        auto made = m_makeRenderer ? m_makeRenderer() : platform::ErrorOr<std::unique_ptr<RainbowBeamfanMetal>>(RainbowBeamfanMetal::error(RainbowBeamfanMetal::Failure::device));
        // The maker can fail in two ways: with an error, or with a success that holds a null
        // pointer. The second carries no error of its own, so a device error stands in for it.
        if (!made || !*made) {
            giveUp(made ? RainbowBeamfanMetal::error(RainbowBeamfanMetal::Failure::device) : made.error());
            return false;
        }
        m_renderer = std::move(*made);
        renderingLogger().log(platform::LogLevel::Debug, prefixedFormat(liveRenderingFormat()),
            { platform::LogArgument::integer(m_renderer->sampleCount()) });
    }
    if (!m_renderer)
        return false;
    // A raster whose textures would not fit even with four samples is left to
    // cairo for this frame; the renderer stays.
    if (!m_renderer->samplesFor(*raster))
        return false;
    // Unlike a raster that is too large, a failure here drops the renderer for good.
    auto image = m_renderer->image(RainbowBeamfan::rays(in, time, seed, tuning, reducedMotion), *raster);
    if (!image) {
        giveUp(image.error());
        return false;
    }
    // Puts the caller's clip and interpolation quality back when the scope ends.
    platform::GraphicsStateSaver saved(*context);
    context->clipToRect(in);
    context->setInterpolationQuality(platform::InterpolationQuality::none);
    context->drawImage(*image, raster->bounds);
    m_usingMetal = true;
    return true;
}

void RainbowBeamfanSurface::giveUp(const platform::Error& error)
{
    // The renderer goes before the report, so `error` must not refer to anything the renderer
    // owns. Since m_attempted stays true, no later frame reaches this method again.
    m_renderer.reset();
    if (m_reportFailure)
        m_reportFailure(error);
}

void RainbowBeamfanSurface::releaseTargets()
{
    // The renderer itself and m_attempted are kept, so the next frame can still use the GPU
    // without a new attempt.
    if (m_renderer)
        m_renderer->releaseTargets();
    m_raster.release();
    m_usingMetal = false;
}

} // namespace hv
