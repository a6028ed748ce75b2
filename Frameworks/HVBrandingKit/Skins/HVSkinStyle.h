#pragma once

#include "Frameworks/HVBrandingKit/Skins/HVSkinFinish.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinGlowColor.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinWellTone.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/UI/ColorScheme.h"

#include <array>
#include <optional>
#include <vector>

namespace hv {

// Everything a skinned view needs to know to pick its colours. Every colour,
// gradient and stroke of the skinned views is derived here, on each access,
// so the views hold no colour decisions of their own. Colours are sRGB.
class HV_EXPORT HVSkinStyle {
public:
    HVSkinStyle(HVSkinFinish finish, bool increaseContrast, bool reduceTransparency,
        std::optional<HVSkinGlowColor> launchGlow, HVSkinWellTone wellTone)
        : m_requestedFinish(finish)
        , m_increaseContrast(increaseContrast)
        , m_reduceTransparency(reduceTransparency)
        , m_launchGlow(launchGlow)
        , m_wellTone(wellTone)
    {
    }

    HVSkinFinish requestedFinish() const { return m_requestedFinish; }
    bool increaseContrast() const { return m_increaseContrast; }
    bool reduceTransparency() const { return m_reduceTransparency; }
    std::optional<HVSkinGlowColor> launchGlow() const { return m_launchGlow; }
    HVSkinWellTone wellTone() const { return m_wellTone; }

    HVSkinStyle withWellTone(HVSkinWellTone tone) const;

    // Every finish draws as itself.
    HVSkinFinish renderedFinish() const { return m_requestedFinish; }
    bool usesFallback() const { return false; }
    static const std::array<HVSkinFinish, 8>& supportedFinishes();

    platform::ColorScheme renderedColorScheme() const;
    // Wells are dark on every finish.
    platform::ColorScheme wellColorScheme() const { return platform::ColorScheme::dark; }
    // Rainbow finishes, unless contrast or transparency is accommodated.
    bool showsAurora() const;

    platform::Color controlForeground() const;
    platform::Color wellFill() const;
    platform::Color glow() const;
    // Three colours from the top-leading to the bottom-trailing corner.
    std::vector<platform::Color> bevelColors() const;
    // Two colours, top to bottom.
    std::vector<platform::Color> buttonColors(bool pressed) const;
    platform::Color chipBorderColor(bool pressed) const;
    // In points; it does not grow with the display scale.
    double chipBorderWidth() const;
    platform::Color chipCaptionForeground() const;
    platform::Color chipSignalColor(bool good) const;
    platform::Color chipCautionColor() const;
    // Eight opaque grey stops, drawn from the top-leading to the
    // bottom-trailing corner of a skin surface.
    std::vector<platform::Gradient::Stop> surfaceStops() const;
    // The same five colours for every style.
    std::vector<platform::Color> rainbowUnderglow() const;

    friend bool operator==(const HVSkinStyle&, const HVSkinStyle&) = default;

private:
    bool isDark() const { return !isLight(m_requestedFinish); }
    // White on dark finishes, grey 0.1 on light ones.
    platform::Color ink() const;

    HVSkinFinish m_requestedFinish;
    bool m_increaseContrast;
    bool m_reduceTransparency;
    std::optional<HVSkinGlowColor> m_launchGlow;
    HVSkinWellTone m_wellTone;
};

} // namespace hv
