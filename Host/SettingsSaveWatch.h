#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <map>
#include <ostream>
#include <string>

namespace host {

// Hears every save of a saver's settings while it lives (the screen-saver
// defaults say how each one went) and keeps the error of each module whose
// last save failed. A saver's options change and save its settings at once,
// with nobody to tell when that fails but the host; a later save that
// succeeds writes the whole set again, so it clears its module.
// Not copied or moved: the observation holds its address. [main thread]
class SettingsSaveWatch {
public:
    SettingsSaveWatch();
    SettingsSaveWatch(const SettingsSaveWatch&) = delete;
    SettingsSaveWatch& operator=(const SettingsSaveWatch&) = delete;

    // The errors of the modules whose settings are not saved, by module.
    const std::map<std::string, platform::Error>& unsaved() const { return m_unsaved; }

    // Says, one line per module, that its settings were not saved and why;
    // false when everything was saved.
    bool reportUnsaved(std::ostream& err) const;

private:
    std::map<std::string, platform::Error> m_unsaved;
    platform::ScopedObservation m_observation; // last, so it ends first
};

} // namespace host
