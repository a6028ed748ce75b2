#pragma once

#include "Beamfan/BeamfanOptions.h"
#include "Beamfan/BeamfanRenderer.h"
#include "EffectDefinitions/BeamfanDefinition.h"
#include "HVCoreScreenSaver/Runtime/HVPanelSaverView.h"

#include <memory>

namespace platform {
class UserDefaults;
}

namespace hv {

// The principal view of the Beamfan effect bundle: it reads the settings from
// its saver's defaults, keeps a live renderer with them (following the
// system's reduce-motion setting) and a capture renderer with the defaults,
// and builds its own option panel. [main thread]
class BeamfanView final : public HVPanelSaverView<BeamfanSettings, BeamfanRenderer, BeamfanOptions> {
public:
    static constexpr const char* className = "BeamfanView";

    // What the host reaches through `initWithFrame:isPreview:`. Null when the
    // effect image is not installed in a saver, the saver has no bundle
    // identifier, or its defaults cannot be opened.
    static std::shared_ptr<BeamfanView> make(platform::Rect frame, bool isPreview);
    static std::shared_ptr<BeamfanView> make(platform::Rect frame, bool isPreview, const HVSaverContext& context,
        std::shared_ptr<platform::UserDefaults> defaults);

    // Made only through make(); public for HVSaverView::make.
    using HVPanelSaverView::HVPanelSaverView;

    std::string runtimeClassName() const override { return className; }

    BeamfanRenderer& beamfanRenderer() const { return liveRenderer(); }

    // Also lets the renderer release what it holds for drawing.
    void stopAnimation() override;
};

} // namespace hv
