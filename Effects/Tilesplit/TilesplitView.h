#pragma once

#include "EffectDefinitions/TilesplitDefinition.h"
#include "HVCoreScreenSaver/Runtime/HVPanelSaverView.h"
#include "Tilesplit/TilesplitOptions.h"
#include "Tilesplit/TilesplitRenderer.h"

#include <memory>

namespace platform {
class UserDefaults;
}

namespace hv {

// The principal view of the Tilesplit effect bundle: it reads the settings
// from its saver's defaults, keeps a live renderer with them and a capture
// renderer with the defaults, and builds its own option panel. [main thread]
class TilesplitView final : public HVPanelSaverView<TilesplitSettings, TilesplitRenderer, TilesplitOptions> {
public:
    static constexpr const char* className = "TilesplitView";

    // What the host reaches through `initWithFrame:isPreview:`. Null when the
    // effect image is not installed in a saver, the saver has no bundle
    // identifier, or its defaults cannot be opened.
    static std::shared_ptr<TilesplitView> make(platform::Rect frame, bool isPreview);
    static std::shared_ptr<TilesplitView> make(platform::Rect frame, bool isPreview, const HVSaverContext& context,
        std::shared_ptr<platform::UserDefaults> defaults);

    // Made only through make(); public for HVSaverView::make.
    using HVPanelSaverView::HVPanelSaverView;

    std::string runtimeClassName() const override { return className; }

    TilesplitRenderer& tilesplitRenderer() const { return liveRenderer(); }
};

} // namespace hv
