#pragma once

#include "Frameworks/HVBrandingKit/Velvet/HVVelvetCloth.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetEnvironment.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetMaterial.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

#include <vector>

namespace platform {
class GraphicsContext;
}

namespace hv {

// The three velvets that are not one colour, each made of velvet cloths:
// black velvet; six stripe cloths standing as a 3:5 flag on black velvet;
// or the six stripes filling the view, bent by the library's
// "hvVelvetRainbowWave" layer effect. The display scale, contrast and
// reduce motion come from the view's environment, read when it draws.
// Takes no input and is hidden from accessibility. [main thread]
class HV_EXPORT HVVelvetBackdrop : public platform::View {
public:
    static constexpr float fullTurn = 6.283185f;

    // The phase is kept as its remainder by 6.283185 (sign kept) when finite,
    // else 0.
    HVVelvetBackdrop(HVVelvetBackdropMaterial material, float phase, bool effectsEnabled, bool increaseContrast, platform::Rect frame = {});

    HVVelvetBackdropMaterial material() const { return m_material; }
    float phase() const { return m_phase; }
    bool effectsEnabled() const { return m_effectsEnabled; }
    bool increaseContrast() const { return m_increaseContrast; }

    HVVelvetEnvironment velvetEnvironment() const { return HVVelvetEnvironment::of(environment()); }
    // Forces these values for a backdrop drawn outside any window (a
    // snapshot, a still picture); one in a window reads its window's.
    void setEnvironment(const HVVelvetEnvironment& environment);

    void drawRect(platform::Rect dirtyRect) override;

    static float reducedPhase(float phase);
    // What each cloth of the backdrop is made with (finish aside).
    HVVelvetCloth::Values clothValues(std::optional<HVRainbowGlassFinish> finish) const;
    // The "hvVelvetRainbowWave" arguments in order: the bounds, the phase
    // (0 while motion is reduced) and the strength (0.65 with more contrast, else 1).
    std::vector<float> waveArguments(platform::Rect bounds) const;
    // Whether the shaders may run: effects enabled and a GPU there (only
    // asked when effects are enabled).
    bool shadersAllowed() const;
    // Draws the backdrop filling `rect` of the context's space.
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) const;

private:
    bool contrastIncreased(const HVVelvetEnvironment& environment) const { return environment.increasedContrast || m_increaseContrast; }
    void drawStripes(platform::GraphicsContext& context, const platform::Rect& rect, const HVVelvetEnvironment& environment) const;
    HVVelvetCloth::Values clothValues(std::optional<HVRainbowGlassFinish> finish, const HVVelvetEnvironment& environment) const;

    HVVelvetBackdropMaterial m_material;
    float m_phase = 0;
    bool m_effectsEnabled = true;
    bool m_increaseContrast = false;
};

} // namespace hv
