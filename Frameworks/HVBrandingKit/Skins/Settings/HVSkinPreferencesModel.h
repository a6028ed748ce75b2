#pragma once

#include "Frameworks/HVBrandingKit/Shared/HVObserverList.h"
#include "Frameworks/HVBrandingKit/Shared/HVPreferencesWriter.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinGlowColor.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinStyle.h"
#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinPreferences.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class UserDefaults;
}

namespace hv {

// A host's skin preferences, read once from a snapshot of its defaults and
// written through the host's writer on every change (all six keys of a
// change together; nothing when a change leaves the value equal). It follows
// the system's accessibility display options and builds the skin style the
// host draws with. Made and used on the main thread; the host owns it.
// [main thread]
class HV_EXPORT HVSkinPreferencesModel {
public:
    using ValueObservers = HVObserverList<HVSkinPreferences>;
    using SystemObservers = HVObserverList<HVSkinDisplayOptions>;

    // Reads the system's options, then the snapshot; writes each of the six
    // keys the snapshot has no entry for (a present key is left as it is,
    // even when its value was rejected), then follows the system's options.
    HVSkinPreferencesModel(const platform::Value::Dictionary& values, bool existingInstallation, HVSkinSelection existingSelection,
        std::optional<HVSkinGlowColor> launchGlow, HVPreferencesWriter write);
    // The snapshot is the defaults' values now; changes go into the
    // defaults, which the model holds for its life.
    static std::unique_ptr<HVSkinPreferencesModel> make(std::shared_ptr<platform::UserDefaults> defaults, bool existingInstallation,
        HVSkinSelection existingSelection, std::optional<HVSkinGlowColor> launchGlow);

    HVSkinPreferencesModel(const HVSkinPreferencesModel&) = delete;
    HVSkinPreferencesModel& operator=(const HVSkinPreferencesModel&) = delete;

    const HVSkinPreferences& value() const { return m_value; }
    // Publishes the new value; writes the six keys unless it equals the old one.
    void setValue(HVSkinPreferences value);
    // Changes one field the same way.
    void modifyValue(const std::function<void(HVSkinPreferences&)>& change);

    const HVSkinDisplayOptions& system() const { return m_system; }
    std::optional<HVSkinGlowColor> launchGlow() const { return m_launchGlow; }

    // Reads the system's options again and publishes them, changed or not.
    void refreshSystemOptions();
    // Back to the defaults; all six keys are written even when nothing changed.
    void reset();

    // The accommodations in force: the user's added to the system's.
    HVSkinDisplayOptions display() const { return m_value.effective(m_system); }
    // The finish the selection resolves to in the host's scheme, the
    // accommodations in force, the model's launch glow, deep wells.
    HVSkinStyle style(bool systemIsDark) const;

    // Publications of `value` and of `system`.
    ValueObservers& valuePublisher() { return m_valueObservers; }
    SystemObservers& systemPublisher() { return m_systemObservers; }

private:
    HVSkinPreferences m_value;
    HVSkinDisplayOptions m_system;
    std::optional<HVSkinGlowColor> m_launchGlow;
    HVPreferencesWriter m_write;
    ValueObservers m_valueObservers;
    SystemObservers m_systemObservers;
    platform::ScopedObservation m_observer; // ends with the model
};

} // namespace hv
