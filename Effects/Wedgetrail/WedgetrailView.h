#pragma once

#include "HVCoreScreenSaver/Runtime/HVConfiguredSaverView.h"

#include <memory>

namespace platform {
class UserDefaults;
}

namespace hv {

// The principal view of the Wedgetrail effect bundle: it finds the saver it
// is installed in and hands the core a factory for WedgetrailRenderer. Unlike
// the other effects it keeps its settings in the fixed domain
// wedgetrailPreferenceDomain() rather than the saver's own, so every saver
// built on this effect shares one set of settings. Everything else comes from
// the configured saver view. [main thread]
class WedgetrailView final : public HVConfiguredSaverView {
public:
    static constexpr const char* className = "WedgetrailView";

    // Made only by make() below, through the configured view's make<WedgetrailView>.
    using HVConfiguredSaverView::HVConfiguredSaverView;

    // What the host reaches through `initWithFrame:isPreview:`. Null when the
    // effect image is not installed as Contents/PlugIns/<name>.bundle of a
    // saver, the saver has no bundle identifier, the platform gives no
    // defaults for the fixed domain, or the configured view cannot be made.
    static std::shared_ptr<WedgetrailView> make(platform::Rect frame, bool isPreview);
    // With the defaults the caller chose.
    static std::shared_ptr<WedgetrailView> make(platform::Rect frame, bool isPreview, const HVSaverContext& context,
        std::shared_ptr<platform::UserDefaults> defaults);

    std::string runtimeClassName() const override { return className; }
};

} // namespace hv
