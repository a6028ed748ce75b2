#pragma once

#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinDisplayOptions.h"
#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinSelection.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Value.h"

namespace hv {

// A host application's skin choice and the accommodations its user adds to
// the system's, as kept under six keys of the host's defaults.
struct HV_EXPORT HVSkinPreferences {
    static constexpr const char* prefix = "Tintshell.";
    static constexpr const char* familyKey = "Tintshell.Family";
    static constexpr const char* appearanceKey = "Tintshell.Appearance";
    static constexpr const char* animateAuroraKey = "Tintshell.AnimateAurora";
    static constexpr const char* increaseContrastKey = "Tintshell.IncreaseContrast";
    static constexpr const char* reduceTransparencyKey = "Tintshell.ReduceTransparency";
    static constexpr const char* reduceMotionKey = "Tintshell.ReduceMotion";

    HVSkinSelection selection { HVSkinFamily::chrome, HVSkinAppearance::system };
    bool animateAurora = true;
    bool increaseContrast = false;
    bool reduceTransparency = false;
    bool reduceMotion = false;

    // The selection, aurora on, no accommodations.
    explicit HVSkinPreferences(HVSkinSelection selection);
    // Reads a snapshot of stored values key by key: a value of the wrong
    // type, or a text that names no case, gives way to the fallback (the
    // existing selection of a host used before these keys, else the
    // defaults' selection) or to the flag's default.
    HVSkinPreferences(const platform::Value::Dictionary& values, bool existingInstallation, HVSkinSelection existingSelection);

    // Chrome, following the system, aurora on, no accommodations.
    static const HVSkinPreferences& defaults();

    // The six keys with this record's values: the selection as raw-value
    // texts, the flags as Booleans.
    platform::Value::Dictionary storedValues() const;

    // The system's accommodations with the user's own added to them.
    HVSkinDisplayOptions effective(const HVSkinDisplayOptions& system) const;

    friend bool operator==(const HVSkinPreferences&, const HVSkinPreferences&) = default;
};

} // namespace hv
