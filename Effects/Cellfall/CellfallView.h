#pragma once

#include "Cellfall/CellfallOptions.h"
#include "Cellfall/CellfallRenderer.h"
#include "EffectDefinitions/CellfallDefinition.h"
#include "HVCoreScreenSaver/Runtime/HVPanelSaverView.h"

#include <memory>

namespace platform {
class UserDefaults;
}

namespace hv {

// The principal view of the Cellfall effect bundle: it loads the saver's tile
// banks, reads the settings from its defaults, keeps a live renderer with
// them and a capture renderer with the defaults (both sharing the banks), and
// builds its own option panel. [main thread]
class CellfallView final : public HVPanelSaverView<CellfallSettings, CellfallRenderer, CellfallOptions> {
public:
    static constexpr const char* className = "CellfallView";

    // What the host reaches through `initWithFrame:isPreview:`. Null when the
    // effect image is not installed in a saver, the saver has no bundle
    // identifier, its defaults cannot be opened or a tile bank is unusable
    // (reported once as "tileBankUnavailable").
    static std::shared_ptr<CellfallView> make(platform::Rect frame, bool isPreview);
    static std::shared_ptr<CellfallView> make(platform::Rect frame, bool isPreview, const HVSaverContext& context,
        std::shared_ptr<platform::UserDefaults> defaults);

    // Made only through make(); public for HVSaverView::make.
    using HVPanelSaverView::HVPanelSaverView;

    std::string runtimeClassName() const override { return className; }

    CellfallRenderer& hexRenderer() const { return liveRenderer(); }
};

} // namespace hv
