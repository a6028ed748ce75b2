#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassFinish.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/MeshGradient.h"
#include "Platform/UI/View.h"

#include <array>
#include <optional>
#include <vector>

namespace platform {
class GraphicsContext;
}

namespace hv {

// The animated velvet: a four-by-four mesh gradient in the three pigment
// colours of a finish (black velvet without one) whose inner points sway
// with the phase, finished per pixel by the library's "hvVelvet" colour
// effect when effects are enabled (and a GPU with the library is there);
// otherwise the plain mesh shows. [main thread]
class HV_EXPORT HVVelvetCloth : public platform::View {
public:
    // What the cloth draws from, in the order the cloth is made with.
    struct Values {
        std::optional<HVRainbowGlassFinish> finish;
        float phase = 0;
        double displayScale = 1;
        bool increaseContrast = false;
        bool effectsEnabled = true;
    };

    HVVelvetCloth(std::optional<HVRainbowGlassFinish> finish, float phase, double displayScale, bool increaseContrast, bool effectsEnabled,
        platform::Rect frame = {});

    const Values& values() const { return m_values; }
    bool effectsEnabled() const { return m_values.effectsEnabled; }
    void setEffectsEnabled(bool on);

    void drawRect(platform::Rect dirtyRect) override;

    // The sixteen mesh points at a phase, row by row from the top, in the
    // unit square with (0, 0) at the top-leading corner.
    static std::array<platform::Point, 16> meshPoints(float phase);
    // The mesh of a finish at a phase: the points above with the pigment's
    // colours, a clear background, smoothed colours.
    static platform::MeshGradient mesh(std::optional<HVRainbowGlassFinish> finish, float phase);
    // The "hvVelvet" arguments in order: the bounds (x, y, width, height),
    // the display scale, the strength (0.13, or 0.055 for more contrast),
    // 0.18 and the phase.
    static std::vector<float> shaderArguments(platform::Rect bounds, double displayScale, bool increaseContrast, float phase);
    // Draws a cloth filling `rect` of the context's space.
    static void draw(platform::GraphicsContext& context, const platform::Rect& rect, const Values& values);

private:
    Values m_values;
};

} // namespace hv
