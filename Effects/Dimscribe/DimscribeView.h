#pragma once

#include "HVCoreScreenSaver/Runtime/HVConfiguredSaverView.h"

#include <memory>

namespace platform {
class UserDefaults;
}

namespace hv {

// The principal view of the Dimscribe effect bundle: it finds the saver it is
// installed in, opens that saver's defaults and hands the core a factory for
// DimscribeRenderer. Everything else comes from the configured saver view.
// [main thread]
class DimscribeView final : public HVConfiguredSaverView {
public:
    static constexpr const char* className = "DimscribeView";

    // Made only by make() below, through the configured view's make<DimscribeView>.
    using HVConfiguredSaverView::HVConfiguredSaverView;

    // What the host reaches through `initWithFrame:isPreview:`. Null when the
    // effect image is not installed as Contents/PlugIns/<name>.bundle of a
    // saver, the saver has no bundle identifier, no defaults are given, or
    // the configured view cannot be made.
    static std::shared_ptr<DimscribeView> make(platform::Rect frame, bool isPreview);
    static std::shared_ptr<DimscribeView> make(platform::Rect frame, bool isPreview, const HVSaverContext& context,
        std::shared_ptr<platform::UserDefaults> defaults);

    std::string runtimeClassName() const override { return className; }
};

} // namespace hv
