#pragma once

#include "SaverBootstrap/SaverEntry/FailsafeTexts.h"

#include <functional>
#include <memory>

namespace platform {
class Panel;
}

namespace hv::entry {

// The failsafe's options sheet: a small titled panel that repeats the update
// message with its explanation and offers one Done button (Return).
class UpdatePanel {
public:
    UpdatePanel() = delete;

    static constexpr const char* title = "Halvorn ScreenSavers Quon";
    static constexpr const char* messageIdentifier = "failsafe.message";
    static constexpr const char* doneIdentifier = "failsafe.done";

    // `done` runs when the button is clicked; it holds its target weakly, so
    // the panel never keeps a view alive nor reaches a destroyed one.
    // [main thread]
    static std::shared_ptr<platform::Panel> make(const FailsafeTexts& texts, std::function<void()> done);
};

} // namespace hv::entry
