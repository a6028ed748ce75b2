/*
 * Draws a view-filling velvet by putting together HVVelvetCloth pieces. A draw reads the
 * environment once and hands it down, so the cloths of one pass agree on scale, contrast and
 * phase. Black is one cloth, the flag lays stripes over a black cloth, and the wave sends the
 * stripes through a layer effect. When that effect can't run, the stripes are drawn straight.
 */
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetBackdrop.h"

#include "Frameworks/HVBrandingKit/Velvet/HVVelvetBundle.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetFlagLayout.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <cmath>

namespace hv {

namespace {

// How far the wave may sample from a pixel, as a share of the view's size.
constexpr double waveReachAcross = 0.2;
// The two shares become the effect's maximum sample offset. A view of 600 by 400 points gives 120
// points across and 14 up and down.
constexpr double waveReachUpDown = 0.035;
constexpr double stripeOverlap = 1; // points

} // namespace

float HVVelvetBackdrop::reducedPhase(float phase)
{
    // A phase of 7 becomes about 0.717 and -7 about -0.717. Infinity is caught first because fmod
    // would turn it into NaN, which would then spread into the mesh points.
    return std::isfinite(phase) ? std::fmod(phase, fullTurn) : 0.0f;
}

HVVelvetBackdrop::HVVelvetBackdrop(HVVelvetBackdropMaterial material, float phase, bool effectsEnabled, bool increaseContrast, platform::Rect frame)
    : View(frame)
    , m_material(material)
    , m_phase(reducedPhase(phase))
    , m_effectsEnabled(effectsEnabled)
    , m_increaseContrast(increaseContrast)
{
    setHitTestingDisabled(true);
    setAccessibilityElement(false);
}

void HVVelvetBackdrop::setEnvironment(const HVVelvetEnvironment& environment)
{
    setEnvironmentOverrides(environment.overrides());
}

bool HVVelvetBackdrop::shadersAllowed() const
{
    return m_effectsEnabled && HVVelvetBundle::hasMetal();
}

HVVelvetCloth::Values HVVelvetBackdrop::clothValues(std::optional<HVRainbowGlassFinish> finish) const
{
    return clothValues(finish, velvetEnvironment());
}

// Takes the environment from the caller so that a draw with several cloths reads it only once.
HVVelvetCloth::Values HVVelvetBackdrop::clothValues(std::optional<HVRainbowGlassFinish> finish, const HVVelvetEnvironment& environment) const
{
    // The last value is shadersAllowed() rather than the bare setting, so without a GPU the cloths
    // go straight to their plain mesh.
    return {
        finish,
        environment.reduceMotion ? 0.0f : m_phase,
        environment.displayScale,
        contrastIncreased(environment),
        shadersAllowed(),
    };
}

std::vector<float> HVVelvetBackdrop::waveArguments(platform::Rect bounds) const
{
    const auto environment = velvetEnvironment();
    // These numbers are also compared when a kept picture is looked up, so a new phase or contrast
    // leads to a new wave picture.
    return {
        float(bounds.origin.x), float(bounds.origin.y), float(bounds.size.width), float(bounds.size.height),
        environment.reduceMotion ? 0.0f : m_phase,
        contrastIncreased(environment) ? 0.65f : 1.0f,
    };
}

void HVVelvetBackdrop::drawStripes(platform::GraphicsContext& context, const platform::Rect& rect, const HVVelvetEnvironment& environment) const
{
    const auto& stripes = HVVelvetFlagLayout::stripes();
    // A width of 300 shared by six stripes gives 50 each: the first covers 0 to 51, the last 250
    // to 300 with no overlap past the edge.
    const double width = rect.size.width / double(stripes.size());
    for (std::size_t i = 0; i < stripes.size(); ++i) {
        // Each stripe reaches a point under the next one, so no seam of the
        // background shows where two meet between pixels.
        const double reach = i + 1 < stripes.size() ? stripeOverlap : 0;
        const platform::Rect stripe { rect.origin.x + width * double(i), rect.origin.y, width + reach, rect.size.height };
        HVVelvetCloth::draw(context, stripe, clothValues(stripes[i], environment));
    }
}

void HVVelvetBackdrop::draw(platform::GraphicsContext& context, const platform::Rect& rect) const
{
    // Written as a negated comparison so that a NaN size is turned away along with zero and
    // negative ones.
    if (!(rect.size.width > 0) || !(rect.size.height > 0))
        return;
    const auto environment = velvetEnvironment();
    // The saver undoes the clip on each way out of the switch.
    platform::GraphicsStateSaver saved(context);
    context.clipToRect(rect);
    switch (m_material) {
    case HVVelvetBackdropMaterial::black:
        HVVelvetCloth::draw(context, rect, clothValues(std::nullopt, environment));
        return;
    case HVVelvetBackdropMaterial::rainbowFlag: {
        HVVelvetCloth::draw(context, rect, clothValues(std::nullopt, environment));
        const platform::Size flag = HVVelvetFlagLayout::size(rect.size);
        // Centres the flag: one of 200 by 120 in a view of 300 by 200 starts 50 across and 40
        // down.
        const platform::Rect placed { rect.origin.x + (rect.size.width - flag.width) / 2, rect.origin.y + (rect.size.height - flag.height) / 2,
            flag.width, flag.height };
        if (flag.width > 0)
            drawStripes(context, placed, environment);
        return;
    }
    case HVVelvetBackdropMaterial::rainbowWave: {
        if (shadersAllowed()) {
            // The layer has its own space starting at 0, 0; rect only says where the result lands.
            // The stripes drawn into it may run cloth effects of their own, so drawEffect is
            // entered again from inside itself.
            const platform::Rect own { { 0, 0 }, rect.size };
            if (HVVelvetBundle::drawEffect("hvVelvetRainbowWave", platform::GPUShaderEffect::Kind::layer, waveArguments(own),
                    { rect.size.width * waveReachAcross, rect.size.height * waveReachUpDown }, rect.size, environment.displayScale,
                    [&](platform::GraphicsContext& layer) { drawStripes(layer, own, environment); }, context, rect, 0, "rainbow stripes"))
                return;
        }
        // Reached when shaders are off or the effect reports that it drew nothing.
        drawStripes(context, rect, environment);
        return;
    }
    }
}

void HVVelvetBackdrop::drawRect(platform::Rect)
{
    // Outside a drawing pass there is no current context and nothing is drawn. The whole bounds
    // are painted, whatever part was asked for.
    if (auto* context = platform::GraphicsContext::current())
        draw(*context, bounds());
}

} // namespace hv
