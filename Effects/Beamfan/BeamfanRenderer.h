#pragma once

#include "Beamfan/RainbowBeamfanSurface.h"
#include "EffectDefinitions/BeamfanDefinition.h"
#include "HVCoreScreenSaver/Drawing/HVRasterLayer.h"
#include "HVCoreScreenSaver/Runtime/HVSaverRenderer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace hv {

// Beamfan's renderer. The classic look: coloured beams fan out from the
// centre to points running around the edges, with fading trails, wiped every
// few hundred steps. The rainbow look: the rays of RainbowBeamfan at an
// animation time scaled by the speed setting, drawn on the GPU by a renderer
// made for live drawing and with cairo otherwise. Each picture is a pure
// function of the frame record, the rectangle and the settings. [main thread]
class BeamfanRenderer final : public HVSaverRenderer {
public:
    static constexpr std::uint64_t longestTrail = 39;

    // One classic beam sample.
    struct Ray {
        std::int64_t beam = 0;
        platform::Point endpoint;
        double hue = 0; // [0, 1)
        double strength = 1; // (0, 1], 1 for a trail's newest sample
        friend bool operator==(const Ray&, const Ray&) = default;
    };

    using RenderingFailure = std::function<void(const platform::Error&)>;

    // With `acceleratesLiveDrawing` the rainbow look draws through a GPU
    // surface, which reports its one GPU failure to `renderingFailure` (to
    // the effect's log when none is given); without, `renderingFailure` is
    // dropped and everything draws with cairo.
    explicit BeamfanRenderer(BeamfanSettings settings = BeamfanSettings::defaults(), bool respectsSystemReduceMotion = false,
        bool acceleratesLiveDrawing = false, RenderingFailure renderingFailure = {});

    const BeamfanSettings& settings() const { return m_settings; }
    void setSettings(BeamfanSettings settings) { m_settings = settings; }
    bool respectsSystemReduceMotion() const { return m_respectsSystemReduceMotion; }
    // The GPU surface of a renderer made for live drawing; null otherwise.
    RainbowBeamfanSurface* rainbowSurface() const { return m_rainbowSurface.get(); }

    // The frame-rate setting within 10…100.
    std::int64_t framesPerSecond() const override;
    void render(platform::Rect in, const HVFrame& frame) override;
    // Releases the GPU surface's textures.
    void reset() override;

    // The classic samples of one frame, in drawing order.
    std::vector<Ray> rays(platform::Rect in, const HVFrame& frame) const;
    // The rainbow animation time of a frame: speed × index / rate, at most 1e9.
    double rainbowTime(const HVFrame& frame) const;

private:
    void renderClassic(platform::Rect in, const HVFrame& frame);
    void renderRainbow(platform::Rect in, const HVFrame& frame);

    BeamfanSettings m_settings;
    bool m_respectsSystemReduceMotion;
    std::unique_ptr<RainbowBeamfanSurface> m_rainbowSurface;
    // Scratch for stroking the classic beams; nothing of a frame is kept in it.
    HVRasterLayer m_lines;
};

} // namespace hv
