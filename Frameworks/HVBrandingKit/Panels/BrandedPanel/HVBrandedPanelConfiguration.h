#pragma once

#include "Frameworks/HVBrandingKit/Panels/Profile/HVBrandingImageSource.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"

#include <optional>

namespace hv {

// The look of the branded settings panel. Every number is made safe when the
// record is built, so a panel built from any configuration still lays out: a
// non-finite number takes the standard value, a finite one is clamped to its
// range (the artwork offset is not bounded). Read-only after construction.
class HV_EXPORT HVBrandedPanelConfiguration {
public:
    // Fixed sizes in points: the whole panel, the caller's content area and
    // the caller's row of actions.
    static constexpr platform::Size panelSize { 560, 440 };
    static constexpr platform::Size contentSize { 512, 225 };
    static constexpr platform::Size actionsSize { 512, 32 };

    HVBrandedPanelConfiguration(double artworkScale, double artworkTransparency, platform::Size artworkOffset,
                                double productWordmarkScale, double brandWordmarkScale, double waterOpacity,
                                double controlsShade, bool waterEnabled, bool enhancesLightGlass,
                                double auroraCycleSeconds, double darkAuroraColorPercent,
                                double lightAuroraColorPercent, bool auroraAnimated,
                                std::optional<HVBrandingImageSource> lightArtwork,
                                std::optional<HVBrandingImageSource> darkArtwork, bool invertLightArtwork);

    // The collection's own look, built on the first read and shared after;
    // every read returns a copy of that one value. [any thread]
    static HVBrandedPanelConfiguration standard();

    double artworkScale() const { return m_artworkScale; }
    double artworkTransparency() const { return m_artworkTransparency; }
    platform::Size artworkOffset() const { return m_artworkOffset; }
    double productWordmarkScale() const { return m_productWordmarkScale; }
    double brandWordmarkScale() const { return m_brandWordmarkScale; }
    double waterOpacity() const { return m_waterOpacity; }
    double controlsShade() const { return m_controlsShade; }
    bool waterEnabled() const { return m_waterEnabled; }
    bool enhancesLightGlass() const { return m_enhancesLightGlass; }
    double auroraCycleSeconds() const { return m_auroraCycleSeconds; }
    double darkAuroraColorPercent() const { return m_darkAuroraColorPercent; }
    double lightAuroraColorPercent() const { return m_lightAuroraColorPercent; }
    bool auroraAnimated() const { return m_auroraAnimated; }
    const std::optional<HVBrandingImageSource>& lightArtwork() const { return m_lightArtwork; }
    const std::optional<HVBrandingImageSource>& darkArtwork() const { return m_darkArtwork; }
    bool invertLightArtwork() const { return m_invertLightArtwork; }

    // Every field in declaration order; numbers by floating-point equality.
    friend bool operator==(const HVBrandedPanelConfiguration&, const HVBrandedPanelConfiguration&) = default;

private:
    double m_artworkScale;
    double m_artworkTransparency;
    platform::Size m_artworkOffset;
    double m_productWordmarkScale;
    double m_brandWordmarkScale;
    double m_waterOpacity;
    double m_controlsShade;
    bool m_waterEnabled;
    bool m_enhancesLightGlass;
    double m_auroraCycleSeconds;
    double m_darkAuroraColorPercent;
    double m_lightAuroraColorPercent;
    bool m_auroraAnimated;
    std::optional<HVBrandingImageSource> m_lightArtwork;
    std::optional<HVBrandingImageSource> m_darkArtwork;
    bool m_invertLightArtwork;
};

} // namespace hv
