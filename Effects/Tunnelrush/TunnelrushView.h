#pragma once

#include "HVCoreScreenSaver/Runtime/HVConfiguredSaverView.h"

#include <memory>

namespace platform {
class UserDefaults;
}

namespace hv {

// The principal view of the Tunnelrush effect bundle: it finds the saver it is
// installed in, opens that saver's defaults and hands the core a factory for
// TunnelrushRenderer. Everything else comes from the configured saver view.
// [main thread]
class TunnelrushView final : public HVConfiguredSaverView {
public:
    static constexpr const char* className = "TunnelrushView";

    // Made only by make() below, through the configured view's make<TunnelrushView>.
    using HVConfiguredSaverView::HVConfiguredSaverView;

    // What the host reaches through `initWithFrame:isPreview:`. Null when the
    // effect image is not installed as Contents/PlugIns/<name>.bundle of a
    // saver, the saver has no bundle identifier, no defaults are given, or
    // the configured view cannot be made.
    static std::shared_ptr<TunnelrushView> make(platform::Rect frame, bool isPreview);
    static std::shared_ptr<TunnelrushView> make(platform::Rect frame, bool isPreview, const HVSaverContext& context,
        std::shared_ptr<platform::UserDefaults> defaults);

    std::string runtimeClassName() const override { return className; }
};

} // namespace hv
