#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/UI/Panel.h"

#include <functional>

namespace hv {

// The about sheet's panel: Escape runs `onDismiss` (the presenter's
// dismissal) instead of the platform's own handling. [main thread]
class HV_EXPORT HVAboutSheet : public platform::Panel {
public:
    static constexpr const char* className = "HVAboutSheet";

    HVAboutSheet(platform::Rect contentRect, unsigned styleMask)
        : platform::Panel(contentRect, styleMask)
    {
    }

    std::string runtimeClassName() const override { return className; }

    std::function<void()> onDismiss;

    void cancelOperation() override
    {
        if (onDismiss)
            onDismiss();
    }
};

} // namespace hv
