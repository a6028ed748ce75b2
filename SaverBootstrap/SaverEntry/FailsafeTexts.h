#pragma once

#include <string>

namespace platform {
class Bundle;
}

namespace hv::entry {

// What the failsafe says: the headline, the explanation and the title of the
// update panel's button. Built-in English unless the saver's Failsafe table
// has the key in the user's best localization.
struct FailsafeTexts {
    std::string message = "Please update Halvorn ScreenSavers Quon.";
    std::string detail = "Install the latest ScreenSavers Quon, then quit and reopen System Settings.";
    std::string doneTitle = "Done";

    friend bool operator==(const FailsafeTexts&, const FailsafeTexts&) = default;

    // The texts of `bundle`'s Failsafe table, each falling back to the one in
    // `current` when its key is missing. [main thread]
    static FailsafeTexts load(const platform::Bundle& bundle, const FailsafeTexts& current);
};

} // namespace hv::entry
