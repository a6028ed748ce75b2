#pragma once

#include "Frameworks/HVBrandingKit/Panels/Profile/HVBrandingProfile.h"
#include "Frameworks/HVBrandingKit/Wordmarks/HVFittedImageDrawing.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/ColorScheme.h"
#include "Platform/UI/View.h"

#include <optional>

namespace hv {

class HVWaterSurface;

// The about panel's own background: white (black in the dark scheme), the
// profile's artwork 100 points below the top, and the profile's water
// surface, which takes no clicks. The colour scheme is the environment's;
// the artwork of a scheme is loaded (asking the image sources) when the
// background is made and again when the scheme changes. [main thread]
class HV_EXPORT HVAboutPanelDefaultBackground : public platform::View {
public:
    static constexpr const char* className = "HVAboutPanelDefaultBackground";
    static constexpr platform::Size artworkSize { 350, 395 };
    static constexpr double artworkTop = 100;

    HVAboutPanelDefaultBackground(HVBrandingProfile profile, platform::Rect frame = {});

    std::string runtimeClassName() const override { return className; }

    const HVBrandingProfile& profile() const { return m_profile; }
    const std::shared_ptr<HVWaterSurface>& water() const { return m_water; }

    // What the artwork layer shows in a scheme.
    enum class ArtworkLayer { none, dark, lightMultiplied, lightInvertedScreen };
    struct Artwork {
        ArtworkLayer layer = ArtworkLayer::none;
        std::optional<platform::Image> image;
        double opacity = 1;
    };
    Artwork artwork(platform::ColorScheme scheme) const;
    // The artwork on show: that of the environment's scheme, ready to draw
    // (the light one already inverted where the dark scheme shows it so).
    const Artwork& shownArtwork() const { return m_shown; }

    void drawRect(platform::Rect dirtyRect) override;
    void viewEnvironmentDidChange() override;

    // The image with its colours inverted and its alpha kept.
    static platform::Image inverted(const platform::Image& image);

private:
    void loadArtwork();

    HVBrandingProfile m_profile;
    std::shared_ptr<HVWaterSurface> m_water; // also the only subview
    Artwork m_shown;
    HVFittedImageDrawing m_drawing;
    platform::ColorScheme m_shownScheme = platform::ColorScheme::light; // the scheme m_shown was loaded for
};

} // namespace hv
