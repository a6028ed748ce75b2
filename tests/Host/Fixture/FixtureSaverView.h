#pragma once

#include "HVCoreScreenSaver/Runtime/HVSaverView.h"

namespace fixture {

// The principal view of the host's fixture saver: a saver view over a
// FixtureRenderer. The same image registers two broken classes for the
// host's failure tests: one that is not a view, and a view class whose
// initializer returns nothing.
class FixtureSaverView final : public hv::HVSaverView {
public:
    static constexpr const char* className = "HVFixtureSaverView";
    static constexpr const char* notAViewClassName = "HVFixtureNotAView";
    static constexpr const char* noViewClassName = "HVFixtureNoView";

    using HVSaverView::HVSaverView;

    // The view for `initWithFrame:isPreview:`; null when the arguments or the
    // saver bundle around this image are unusable.
    static std::shared_ptr<FixtureSaverView> make(const platform::Value& arguments);

    std::string runtimeClassName() const override { return className; }
};

} // namespace fixture
