#pragma once

#include "Beamfan/RainbowBeamfanMetal.h"
#include "Beamfan/RainbowBeamfanRaster.h"
#include "EffectDefinitions/RainbowBeamfanTuning.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Graphics/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace hv {

// Draws the live rainbow look on the GPU when it can: on the first frame with
// a usable raster it makes its GPU renderer, draws the rays with it and puts
// the read-back picture into the current graphics context. Frames without a
// usable raster draw with cairo; the first GPU failure is reported once, and
// every later frame draws with cairo. [main thread]
class RainbowBeamfanSurface {
public:
    using RendererMaker = std::function<platform::ErrorOr<std::unique_ptr<RainbowBeamfanMetal>>()>;
    using FailureReporter = std::function<void(const platform::Error&)>;

    // A GPU renderer on the process's default device with 8 preferred samples.
    static RendererMaker defaultRendererMaker();
    // Writes the error to the effect's rendering log.
    static FailureReporter defaultFailureReporter();

    explicit RainbowBeamfanSurface(RendererMaker makeRenderer = defaultRendererMaker(), FailureReporter reportFailure = defaultFailureReporter());
    RainbowBeamfanSurface(const RainbowBeamfanSurface&) = delete;
    RainbowBeamfanSurface& operator=(const RainbowBeamfanSurface&) = delete;

    // One frame of the rainbow look into the current graphics context.
    void draw(platform::Rect in, double time, std::uint64_t seed, const RainbowBeamfanTuning& tuning, bool reducedMotion);
    // Lets the renderer drop its textures, and the cairo drawing its pixels;
    // the next frame makes them again.
    void releaseTargets();

    // Whether the last frame was drawn on the GPU.
    bool usingMetal() const { return m_usingMetal; }
    // Whether the renderer was asked for (once only).
    bool attempted() const { return m_attempted; }
    // The working renderer; null before the attempt and after a failure.
    RainbowBeamfanMetal* renderer() const { return m_renderer.get(); }

private:
    bool drawOnGPU(platform::Rect in, double time, std::uint64_t seed, const RainbowBeamfanTuning& tuning, bool reducedMotion);
    void giveUp(const platform::Error& error);

    RendererMaker m_makeRenderer;
    FailureReporter m_reportFailure;
    bool m_attempted = false;
    std::unique_ptr<RainbowBeamfanMetal> m_renderer;
    bool m_usingMetal = false;
    // The pixels of the cairo drawing, kept while it draws frames of one size.
    RainbowBeamfanRaster m_raster;
};

} // namespace hv
