#pragma once

#include "Frameworks/HVBrandingKit/Skins/HVSkinMotion.h"
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassConfiguration.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/HVWordmarkAppearance.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class GraphicsContext;
}

namespace hv {

class HVRainbowAuroraGlassClock;
class HVRainbowAuroraGlassProbe;

// A text drawn as the ice glass wordmark, tinted by the library's
// "hvRainbowAuroraGlass" colour effect at the phase of its own aurora clock.
// The look (colour scheme, contrast, transparency) and reduce motion come
// from the view's environment.
// The effect is off (the plain ice wordmark shows) when the colour amount is
// 0, the motion record forces static drawing, or the shader cannot run; a
// disabled or ineligible motion record keeps the effect but freezes its
// phase. The clock runs only while the wordmark is in a window and visibly
// shown, which its probe (a subview behind the letters) tells it, and every
// phase it publishes redraws the wordmark. One accessibility element
// labelled with the text.
//
// Ownership: the view owns its clock, its probe and the ice wordmark it
// draws through the effect (kept out of the tree: this view draws it).
// [main thread]
class HV_EXPORT HVRainbowAuroraGlassWordmark : public platform::View {
public:
    static constexpr const char* className = "HVRainbowAuroraGlassWordmark";
    // Increased contrast tones the colour down by this factor.
    static constexpr double increasedContrastAmount = 0.7;

    HVRainbowAuroraGlassWordmark(std::string text, HVRainbowAuroraGlassConfiguration configuration, HVSkinMotion motion,
        bool enhancesLightContrast, platform::Rect frame = {});
    ~HVRainbowAuroraGlassWordmark() override;

    std::string runtimeClassName() const override { return className; }

    const std::string& text() const { return m_base->text(); }
    const HVRainbowAuroraGlassConfiguration& configuration() const { return m_configuration; }
    const HVSkinMotion& motion() const { return m_motion; }
    bool enhancesLightContrast() const { return m_base->enhancesLightContrast(); }
    bool reduceMotion() const { return environment().reduceMotion; }
    HVWordmarkAppearance appearance() const { return HVWordmarkAppearance::of(environment()); }

    // Each change of the configuration, the motion record or reduce motion
    // reconfigures the clock; the same value again does nothing.
    void setConfiguration(const HVRainbowAuroraGlassConfiguration& configuration);
    void setMotion(const HVSkinMotion& motion);
    // Forces reduce motion, or the look, on the wordmark over what its
    // environment says (a holder that decides them itself).
    void setReduceMotion(bool reduceMotion);
    void setAppearance(const HVWordmarkAppearance& appearance);
    // The stronger light body of the glass; the look stays as it is.
    void setEnhancesLightContrast(bool enhances);
    // All of the above from a holder's update of what it shows.
    void update(const HVRainbowAuroraGlassConfiguration& configuration, const HVSkinMotion& motion, bool enhancesLightContrast,
        bool reduceMotion, const HVWordmarkAppearance& appearance);

    // Whether the colour effect is applied: colour, not forced static, and
    // the shader available (asked once per process).
    bool effectOn() const;
    // The effect's arguments for bounds of `size`: phase 0 under reduce
    // motion, else the clock's; the colour amount (toned down for increased
    // contrast); the light-contrast flag in the light scheme.
    std::vector<float> shaderArguments(platform::Size size) const;

    const HVRainbowAuroraGlassClock& clock() const { return *m_clock; }
    HVRainbowAuroraGlassClock& clock() { return *m_clock; }
    HVRainbowAuroraGlassProbe& probe() const { return *m_probe; }
    // The plain ice wordmark drawn under the effect.
    const HVRainbowWordmark& base() const { return *m_base; }

    // Drawn into `rect` of `context`: through the effect when it is on and
    // the GPU work succeeds, else the plain ice wordmark.
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) const;

    void viewDidMoveToWindow() override;
    // A change of reduce motion reaches the clock; the look is redrawn.
    void viewEnvironmentDidChange() override;
    void resizeSubviewsWithOldSize(platform::Size oldSize) override;
    void drawRect(platform::Rect dirtyRect) override;

private:
    void configureClock();
    // A setting changed: the clock learns it and the wordmark is redrawn.
    void reconfigure();
    void setPresented(bool presented);

    HVRainbowAuroraGlassConfiguration m_configuration;
    HVSkinMotion m_motion;
    std::unique_ptr<HVRainbowWordmark> m_base;
    std::shared_ptr<HVRainbowAuroraGlassClock> m_clock;
    std::shared_ptr<HVRainbowAuroraGlassProbe> m_probe;
};

} // namespace hv
