#pragma once

#include "Platform/UI/Panel.h"

#include <functional>

namespace hv {

// The options window of a saver: a titled panel whose Escape key calls
// `onDismiss` (when set) instead of the platform's cancel handling.
// [main thread]
class HV_EXPORT HVOptionsPanel : public platform::Panel {
public:
    static constexpr const char* className = "HVOptionsPanel";

    HVOptionsPanel(platform::Rect contentRect, unsigned styleMask);

    std::string runtimeClassName() const override { return className; }

    std::function<void()> onDismiss;

    void cancelOperation() override;
};

} // namespace hv
